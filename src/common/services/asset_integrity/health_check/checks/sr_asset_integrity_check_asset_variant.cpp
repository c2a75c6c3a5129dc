/*
 * Checks the one variant of an install input, first with the shared rules for production code and
 * UUID, then with a layer rule of its own. All three write to the same result and none stops the
 * others: a global variant without code, UUID and layers gets three problems.
 */
#include "common/services/asset_integrity/health_check/checks/sr_asset_integrity_check_asset_variant.h"

#include "common/models/global_asset/global_asset.h"
#include "common/models/music_asset/music_asset.h"
#include "common/services/asset_integrity/health_check/checks/check_library_asset_variant.h"
#include "common/services/asset_integrity/health_check/sr_asset_install_health_check_input.h"
#include "common/services/asset_integrity/health_check/sr_health_check_result.h"
#include "common/services/asset_integrity/health_check/sr_health_problem.h"

namespace sonorell {

namespace {

// Globals and music play through their layers; the other kinds have none to check.
bool hasEmptyLayers(const AssetVariant& variant)
{
    // The concrete class decides here, not getAssetVariantType(). The pointer form of dynamic_cast
    // gives null for another class, so the next test can follow; the reference form would throw.
    if (const auto* global = dynamic_cast<const GlobalAsset*>(&variant)) {
        return global->layers().empty();
    }
    if (const auto* music = dynamic_cast<const MusicAsset*>(&variant)) {
        return music->layers().empty();
    }
    return false;
}

} // namespace

SRAssetIntegrityCheckAssetVariant::SRAssetIntegrityCheckAssetVariant(
    std::shared_ptr<SRIHealthCheckDataProvider> dataProvider)
    : SRHealthCheckBase(SRIHealthCheckType::assetIntegrityCheck,
        QStringLiteral("Checks the integrity of a global asset variant."),
        { HealthCheckEntityType::global, HealthCheckEntityType::local, HealthCheckEntityType::sound,
            HealthCheckEntityType::music, HealthCheckEntityType::skin },
        std::move(dataProvider), HealthCheckInstanceType::assetIntegrityCheckAssetVariant)
{
}

// The input is taken by value, so the coroutine holds its own shared_ptr and the input stays alive
// until the check ends.
QCoro::Task<std::shared_ptr<SRIHealthCheckResult>> SRAssetIntegrityCheckAssetVariant::check(
    std::shared_ptr<const SRHealthCheckInput> input)
{
    const SRAssetInstallHealthCheckInput& install
        = SRAssetInstallHealthCheckInput::required(*input, asString(instanceType()));
    auto result = std::make_shared<SRHealthCheckResult>(shared_from_this(), input);
    const std::shared_ptr<const AssetVariant>& variant = install.assetVariant();
    // The shared rules expect a list, hence the list of one. They would skip a null variant, but
    // hasEmptyLayers is given *variant, so the install input must carry one.
    const CheckLibraryAssetVariant::Variants variants { variant };
    CheckLibraryAssetVariant::checkProductionCode(variants, *result);
    CheckLibraryAssetVariant::checkAssetVariantIdIsNull(variants, *result);
    if (hasEmptyLayers(*variant)) {
        // Attaches a single variant, whereas the shared rules attach a list. Code that reads the
        // data of this check's problems has to handle both types, as
        // SRRemedyDeleteAssetVariant::cure does.
        result->failed(SRHealthProblem::create(SRHealthProblemId::emptyLayersList,
            std::make_shared<SRDiagnosticDataAssetVariant>(variant), QStringLiteral("Layers list is empty."),
            true));
    }
    co_return result;
}

} // namespace sonorell
