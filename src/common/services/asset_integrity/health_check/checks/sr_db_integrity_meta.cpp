/*
 * Looks through the aliases of the meta kinds for two tags they need. One pass collects the
 * records lacking each tag as text, one line per record, and afterwards each text that is not
 * empty becomes one problem.
 */
#include "common/services/asset_integrity/health_check/checks/sr_db_integrity_meta.h"

#include "common/services/asset_integrity/health_check/sr_health_check_result.h"
#include "common/services/asset_integrity/health_check/sr_health_problem.h"

namespace sonorell {

namespace {

void addMissingTagProblem(SRIHealthCheckResult& result, SRAliasTag tag, const QString& models)
{
    // An empty text means that no record lacks the tag, so no problem is added.
    if (!models.isEmpty()) {
        result.failed(SRHealthProblem::create(SRHealthProblemId::aliasTagMissing, nullptr,
            QStringLiteral("Tag ") + asString(tag) + QStringLiteral(" missing.\n") + models, false));
    }
}

} // namespace

SRDBIntegrityMeta::SRDBIntegrityMeta(std::shared_ptr<SRIHealthCheckDataProvider> dataProvider)
    : SRHealthCheckBase(SRIHealthCheckType::databaseIntegrityCheck,
        QStringLiteral("Pre-Install check for meta-assets"), { HealthCheckEntityType::meta }, dataProvider,
        HealthCheckInstanceType::dbIntegrityCheckMeta)
    , m_helper(dataProvider)
{
}

QCoro::Task<std::shared_ptr<SRIHealthCheckResult>> SRDBIntegrityMeta::check(
    std::shared_ptr<const SRHealthCheckInput> input)
{
    auto result = std::make_shared<SRHealthCheckResult>(shared_from_this(), std::move(input));
    const std::vector<Alias> aliases = co_await m_helper.getAllAliases();
    QString withoutMetaType;
    QString withoutPriority;
    for (const Alias& alias : aliases) {
        const AliasModel& model = alias.aliasModel();
        const AssetVariantType type = HealthCheckHelper::requireAssetType(model);
        // Aliases of other kinds are skipped before their tags are read, so a missing tag there is
        // no finding.
        if (!HealthCheckHelper::isMetaKind(type)) {
            continue;
        }
        if (!model.tagItemList().getTagValue(SRAliasTag::metaType)) {
            withoutMetaType += model.toString() + QStringLiteral("\n");
        }
        // The priority is asked of srmap aliases alone. Such an alias without either tag is listed
        // in both texts.
        if (type == AssetVariantType::srmap && !model.tagItemList().getTagValue(SRAliasTag::srmapPriority)) {
            withoutPriority += model.toString() + QStringLiteral("\n");
        }
    }
    // Called after the loop, so each tag gives at most one problem, with the priority reported
    // first.
    addMissingTagProblem(*result, SRAliasTag::srmapPriority, withoutPriority);
    addMissingTagProblem(*result, SRAliasTag::metaType, withoutMetaType);
    co_return result;
}

} // namespace sonorell
