/*
 * Compares the links between aliases and asset variants in both directions and gathers the
 * findings in one result. A run first reports aliases without a variant through a static function
 * shared with another check, then aliases whose variant carries a different production code, and
 * last installed variants that no alias points at. The alias list is loaded once and serves both
 * the code comparison and the set of linked UUIDs that the last step filters against.
 */
#include "common/services/asset_integrity/health_check/checks/sr_db_integrity_check_alias_asset_variant.h"

#include "common/services/asset_integrity/health_check/checks/sr_db_integrity_health_check_unlinked_alias.h"
#include "common/services/asset_integrity/health_check/sr_diagnostic_data.h"
#include "common/services/asset_integrity/health_check/sr_health_check_result.h"
#include "common/services/asset_integrity/health_check/sr_health_problem.h"

#include <QSet>

namespace sonorell {

namespace {

// Aliases pointing at a variant of another production code than their own record names. A
// variant without production code cannot be compared.
void checkMismatchedLinking(const std::vector<Alias>& aliases, SRIHealthCheckResult& result)
{
    std::vector<Alias> mismatched;
    for (const Alias& alias : aliases) {
        // An alias without variant and a variant without code both give an empty string, which the
        // test below skips. With variant code "A1" and record code "B2" the alias is listed, and
        // so it is when the record code is empty.
        const QString variantCode = alias.assetVariant()
            ? alias.assetVariant()->orrinAssetVariantProductionCode().value_or(QString())
            : QString();
        if (!variantCode.isEmpty() && variantCode != alias.aliasModel().assetVariantProductionCode()) {
            mismatched.push_back(alias);
        }
    }
    if (!mismatched.empty()) {
        result.failed(SRHealthProblem::create(SRHealthProblemId::aliasesOrrinAssetVariantIdMismatch,
            std::make_shared<SRDiagnosticDataAliasList>(std::move(mismatched)),
            QStringLiteral("Found one or more aliases with aliasModel.assetVariantProductionCode != "
                           "assetVariant.orrinAssetVariantProductionCode"),
            true));
    }
}

} // namespace

SRDBIntegrityCheckAliasAssetVariant::SRDBIntegrityCheckAliasAssetVariant(
    std::shared_ptr<SRIHealthCheckDataProvider> dataProvider)
    : SRHealthCheckBase(SRIHealthCheckType::databaseIntegrityCheck,
        QStringLiteral("Checks asset variants linking towards the alias"), { HealthCheckEntityType::alias },
        dataProvider, HealthCheckInstanceType::dbIntegrityCheckAliasAssetLinking)
    , m_helper(dataProvider)
{
}

QCoro::Task<std::shared_ptr<SRIHealthCheckResult>> SRDBIntegrityCheckAliasAssetVariant::check(
    std::shared_ptr<const SRHealthCheckInput> input)
{
    auto result = std::make_shared<SRHealthCheckResult>(shared_from_this(), std::move(input));
    SRDBIntegrityHealthCheckUnlinkedAlias::checkUnlinkedAliases(m_helper, *result);

    const std::vector<Alias> aliases = co_await m_helper.getAllAliases();
    checkMismatchedLinking(aliases, *result);

    // Filled before the loop over the kinds, so each variant costs one hash lookup instead of a
    // walk through all aliases.
    QSet<QString> linkedUuids;
    for (const Alias& alias : aliases) {
        if (alias.assetVariant() && alias.assetVariant()->id()) {
            linkedUuids.insert(alias.assetVariant()->id()->uuid());
        }
    }
    using K = AssetVariantType;
    for (const K kind : { K::music, K::local, K::global, K::sound, K::skin }) {
        std::vector<std::shared_ptr<const AssetVariant>> notLinked
            = co_await m_helper.getAllAssetVariants(kind);
        // Private variants are linked only at the end of their install run, so they never count.
        std::erase_if(notLinked, [&](const std::shared_ptr<const AssetVariant>& variant) {
            // A variant with a back-end id but without UUID cannot be in the set, so it stays in
            // the list and is reported.
            const std::optional<UuidValue> uuid = variant->id();
            return !variant->orrinAssetVariantId() || (uuid && linkedUuids.contains(uuid->uuid()));
        });
        // One problem per kind with leftovers, so a run adds at most five of them.
        if (!notLinked.empty()) {
            result->failed(SRHealthProblem::create(SRHealthProblemId::assetVariantNotLinked,
                std::make_shared<SRDiagnosticDataAssetVariantList>(std::move(notLinked))));
        }
    }
    co_return result;
}

} // namespace sonorell
