/*
 * Runs the shared alias rules on the alias model that comes with a package to install. The generic
 * input is narrowed to the install input, the model is wrapped in a list of one, and each rule
 * adds its problems to the same result.
 */
#include "common/services/asset_integrity/health_check/checks/sr_asset_integrity_check_alias.h"

#include "common/services/asset_integrity/health_check/checks/check_library_alias.h"
#include "common/services/asset_integrity/health_check/sr_asset_install_health_check_input.h"
#include "common/services/asset_integrity/health_check/sr_health_check_result.h"

namespace sonorell {

SRAssetIntegrityCheckAlias::SRAssetIntegrityCheckAlias(
    std::shared_ptr<SRIHealthCheckDataProvider> dataProvider)
    : SRHealthCheckBase(SRIHealthCheckType::assetIntegrityCheck,
        QStringLiteral("Checks the integrity of most asset variant."),
        { HealthCheckEntityType::global, HealthCheckEntityType::music, HealthCheckEntityType::local,
            HealthCheckEntityType::sound, HealthCheckEntityType::alias, HealthCheckEntityType::meta,
            HealthCheckEntityType::skin },
        std::move(dataProvider), HealthCheckInstanceType::assetIntegrityCheckAlias)
{
}

QCoro::Task<std::shared_ptr<SRIHealthCheckResult>> SRAssetIntegrityCheckAlias::check(
    std::shared_ptr<const SRHealthCheckInput> input)
{
    const SRAssetInstallHealthCheckInput& install
        = SRAssetInstallHealthCheckInput::required(*input, asString(instanceType()));
    // shared_from_this requires that a shared_ptr owns this check; otherwise it throws
    // std::bad_weak_ptr.
    auto result = std::make_shared<SRHealthCheckResult>(shared_from_this(), input);
    // A package without alias model gets a result with no problems here, while
    // SRAssetIntegrityCheckMetaAssets throws in that case.
    if (install.aliasModel()) {
        const std::vector<AliasModel> models { *install.aliasModel() };
        // The returned lists are ignored, since the problems are already in the result. No rule
        // stops the next, so a model without name and code gets at least two problems.
        CheckLibraryAlias::checkEmptyAliasName(models, *result);
        CheckLibraryAlias::checkAssetVariantIdIsNull(models, *result);
        CheckLibraryAlias::checkAliasTags(models, *result);
    }
    co_return result;
}

} // namespace sonorell
