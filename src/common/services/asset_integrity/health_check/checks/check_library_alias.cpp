/*
 * Picks out alias models that break a rule and records them as health problems. The name and
 * production code rules filter the whole list through select and add at most one problem, with the
 * hits attached as data. The tag rule goes model by model instead and describes each missing tag
 * in the problem's note, without attached data.
 */
#include "common/services/asset_integrity/health_check/checks/check_library_alias.h"

#include "common/services/asset_integrity/health_check/sr_diagnostic_data.h"
#include "common/services/asset_integrity/health_check/sr_health_problem.h"
#include "common/services/asset_integrity/health_check/sri_health_check_result.h"

#include <algorithm>

namespace sonorell {

namespace {

// Keeps the input order and copies the models, so the result doesn't depend on the lifetime of the
// input list.
template <typename Predicate>
std::vector<AliasModel> select(const std::vector<AliasModel>& aliasModels, Predicate predicate)
{
    std::vector<AliasModel> found;
    std::copy_if(aliasModels.cbegin(), aliasModels.cend(), std::back_inserter(found), predicate);
    return found;
}

// Only local is both in this list and in the one of needsAliasProductionCode, so only a local
// alias can miss two tags.
bool needsUniverse(AssetVariantType type)
{
    return type == AssetVariantType::local || type == AssetVariantType::global
        || type == AssetVariantType::skin || type == AssetVariantType::sound
        || type == AssetVariantType::preset;
}

bool needsAliasProductionCode(AssetVariantType type)
{
    return type == AssetVariantType::music || type == AssetVariantType::local;
}

} // namespace

std::vector<AliasModel> CheckLibraryAlias::checkEmptyAliasName(
    const std::vector<AliasModel>& aliasModels, SRIHealthCheckResult& result)
{
    std::vector<AliasModel> found
        = select(aliasModels, [](const AliasModel& model) { return model.name().isEmpty(); });
    // failed is called only when there are hits; otherwise a correct list would still get a
    // problem, with empty data.
    if (!found.empty()) {
        result.failed(SRHealthProblem::create(SRHealthProblemId::aliasesWithEmptyName,
            std::make_shared<SRDiagnosticDataAliasModelList>(found),
            QStringLiteral("Found aliases with empty names"), false));
    }
    return found;
}

// Works independently of checkEmptyAliasName: a model with neither name nor production code is
// found by both rules and appears in two problems.
std::vector<AliasModel> CheckLibraryAlias::checkAssetVariantIdIsNull(
    const std::vector<AliasModel>& aliasModels, SRIHealthCheckResult& result)
{
    std::vector<AliasModel> found = select(
        aliasModels, [](const AliasModel& model) { return model.assetVariantProductionCode().isEmpty(); });
    if (!found.empty()) {
        result.failed(SRHealthProblem::create(SRHealthProblemId::aliasesWithAssetVariantIdIsNull,
            std::make_shared<SRDiagnosticDataAliasModelList>(found),
            QStringLiteral("Found alias(es) without an asset variant production code."), false));
    }
    return found;
}

std::vector<AliasModel> CheckLibraryAlias::checkAliasTags(
    const std::vector<AliasModel>& aliasModels, SRIHealthCheckResult& result)
{
    std::vector<AliasModel> found;
    for (const AliasModel& model : aliasModels) {
        const AssetVariantType type = model.getAssetType(false);
        // Doubles as a flag: it is non-empty exactly when the universe tag was found missing,
        // which the test at the end of the loop relies on.
        QString note;
        // The default skin is exempted by its name alone; the kind is not compared with skin.
        if (needsUniverse(type) && !model.tagItemList().getTagValue(SRAliasTag::universe)
            && model.name() != QLatin1String(kDefaultSkinName)) {
            note = QStringLiteral("No universe tag: ") + model.toString() + QStringLiteral("\n");
            result.failed(SRHealthProblem::create(SRHealthProblemId::aliasTagMissing, nullptr, note, false));
        }
        // For a local alias with neither tag, the first problem holds the universe line, the
        // second holds that line plus the production code line. For a music alias without the code
        // tag, note is still empty and the only problem holds one line.
        bool missingCode = false;
        if (needsAliasProductionCode(type)
            && !model.tagItemList().getTagValue(SRAliasTag::aliasProductionCode)) {
            missingCode = true;
            // The second note repeats the first, so that each problem tells the whole story.
            result.failed(SRHealthProblem::create(SRHealthProblemId::aliasTagMissing, nullptr,
                note + QStringLiteral("No alias-production-code tag: ") + model.toString()
                    + QStringLiteral("\n"),
                false));
        }
        // Tested once after both rules, so a model that added two problems is still returned only
        // once.
        if (!note.isEmpty() || missingCode) {
            found.push_back(model);
        }
    }
    return found;
}

} // namespace sonorell
