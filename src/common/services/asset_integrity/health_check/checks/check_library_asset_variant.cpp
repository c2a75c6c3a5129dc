/*
 * Applies rules to a list of asset variants and records the hits of each rule as one health
 * problem with all of them attached. Both rules go through select, which leaves out null entries
 * before the rule's own test. The problem ids are among those SRRemedyDeleteAssetVariant names,
 * and it reads the variants back from the attached list.
 */
#include "common/services/asset_integrity/health_check/checks/check_library_asset_variant.h"

#include "common/services/asset_integrity/health_check/health_check_helper.h"
#include "common/services/asset_integrity/health_check/sr_diagnostic_data.h"
#include "common/services/asset_integrity/health_check/sr_health_problem.h"
#include "common/services/asset_integrity/health_check/sri_health_check_result.h"

#include <algorithm>

namespace sonorell {

namespace {

template <typename Predicate>
CheckLibraryAssetVariant::Variants select(
    const CheckLibraryAssetVariant::Variants& variants, Predicate predicate)
{
    CheckLibraryAssetVariant::Variants found;
    // The null test has to come first, as the predicates take a reference. A null entry is dropped
    // without a problem, so a list holding only null gives no hits.
    std::copy_if(variants.cbegin(), variants.cend(), std::back_inserter(found),
        [&](const std::shared_ptr<const AssetVariant>& variant) { return variant && predicate(*variant); });
    return found;
}

bool needsProductionCode(AssetVariantType type)
{
    return type == AssetVariantType::local || type == AssetVariantType::sound
        || type == AssetVariantType::global || type == AssetVariantType::music;
}

} // namespace

CheckLibraryAssetVariant::Variants CheckLibraryAssetVariant::checkProductionCode(
    const Variants& assetVariants, SRIHealthCheckResult& result)
{
    Variants found = select(assetVariants, [](const AssetVariant& variant) {
        // value_or turns an absent code into an empty one, so a single isEmpty covers both cases.
        return needsProductionCode(variant.getAssetVariantType())
            && variant.orrinAssetVariantProductionCode().value_or(QString()).isEmpty();
    });
    if (!found.empty()) {
        result.failed(SRHealthProblem::create(SRHealthProblemId::orrinAssetVariantProductionCodeNotSet,
            std::make_shared<SRDiagnosticDataAssetVariantList>(found),
            QStringLiteral("Production code null or not set"), true));
    }
    return found;
}

CheckLibraryAssetVariant::Variants CheckLibraryAssetVariant::checkAssetVariantIdIsNull(
    const Variants& assetVariants, SRIHealthCheckResult& result)
{
    Variants found = select(assetVariants, [](const AssetVariant& variant) {
        const std::optional<UuidValue> uuid = variant.id();
        // Meta kinds pass whatever their UUID is. For the other kinds !uuid must stand before the
        // dereference; an absent UUID and an empty text are both hits.
        return !HealthCheckHelper::isMetaKind(variant.getAssetVariantType())
            && (!uuid || uuid->uuid().isEmpty());
    });
    if (!found.empty()) {
        result.failed(SRHealthProblem::create(SRHealthProblemId::aliasesWithAssetVariantUuidIsNull,
            std::make_shared<SRDiagnosticDataAssetVariantList>(found),
            QStringLiteral("Found null value(s) in asset variant UUIDs."), true));
    }
    return found;
}

} // namespace sonorell
