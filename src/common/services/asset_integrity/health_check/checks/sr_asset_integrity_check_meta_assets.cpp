/*
 * Checks the alias tags of a meta package: the meta type for each variant, and the priority for
 * srmap variants only. Both tests write to the same result, but a missing meta type is recorded as
 * a warning, while a missing priority uses the default state of failed. Nothing is compared with
 * the database.
 */
#include "common/services/asset_integrity/health_check/checks/sr_asset_integrity_check_meta_assets.h"

#include "common/exception_handling/base_exception.h"
#include "common/services/asset_integrity/health_check/sr_asset_install_health_check_input.h"
#include "common/services/asset_integrity/health_check/sr_health_check_result.h"
#include "common/services/asset_integrity/health_check/sr_health_problem.h"
#include "common/utils/alias_tag_handling/sr_alias_tag_getter.h"

namespace sonorell {

SRAssetIntegrityCheckMetaAssets::SRAssetIntegrityCheckMetaAssets(
    std::shared_ptr<SRIHealthCheckDataProvider> dataProvider)
    : SRHealthCheckBase(SRIHealthCheckType::assetIntegrityCheck,
        QStringLiteral("Pre-Install check for meta-assets"), { HealthCheckEntityType::meta },
        std::move(dataProvider), HealthCheckInstanceType::assetIntegrityCheckMeta)
{
}

QCoro::Task<std::shared_ptr<SRIHealthCheckResult>> SRAssetIntegrityCheckMetaAssets::check(
    std::shared_ptr<const SRHealthCheckInput> input)
{
    const SRAssetInstallHealthCheckInput& install
        = SRAssetInstallHealthCheckInput::required(*input, asString(instanceType()));
    // Must come before the tag getter, which dereferences the alias model. The exception is thrown
    // inside the coroutine and reaches the caller at its co_await.
    if (!install.aliasModel()) {
        throw SRException(QStringLiteral("Meta package without alias model: ") + install.shortVariantText());
    }
    auto result = std::make_shared<SRHealthCheckResult>(shared_from_this(), input);
    const SRAliasTagGetter tags(install.aliasModel()->tagItemList());
    if (!tags.getValueAsString(SRAliasTag::metaType, std::nullopt, false)) {
        // The problem carries no diagnostic data, only the note, so a remedy that looks for
        // variants in it finds none.
        result->failed(SRHealthProblem::create(SRHealthProblemId::aliasTagMissing, nullptr,
                           QStringLiteral("AliasTag metaType not found."), false),
            SRIHealthCheckResultState::passedWithWarning);
    }
    // The kind comes from the variant and the tags from the alias model, so both must be present
    // in the input. An srmap variant with neither tag gets two problems; another kind gets at most
    // one.
    if (install.assetVariant()->getAssetVariantType() == AssetVariantType::srmap
        && !tags.getValueAsString(SRAliasTag::srmapPriority, std::nullopt, false)) {
        result->failed(SRHealthProblem::create(SRHealthProblemId::aliasTagMissing, nullptr,
            QStringLiteral("AliasTag srmapPriority not found."), false));
    }
    co_return result;
}

} // namespace sonorell
