#pragma once

#include "common/models/asset_variant/asset_variant.h"

#include <memory>
#include <vector>

namespace sonorell {

class SRIHealthCheckResult;

// Rules on asset variants shared by the database checks and the install checks. Each rule adds
// its problem to the result and gives back the variants it found; an install check runs them on
// a list of one.
class CheckLibraryAssetVariant {
public:
    using Variants = std::vector<std::shared_ptr<const AssetVariant>>;

    // Location, sound, global and music variants without production code or with an empty one:
    // one `orrinAssetVariantProductionCodeNotSet` problem for all of them.
    static Variants checkProductionCode(const Variants& assetVariants, SRIHealthCheckResult& result);
    // Variants stored in a folder of their own (every kind but universe, srmap, srconfig and meta)
    // whose UUID is absent or empty: one `aliasesWithAssetVariantUuidIsNull` problem for all.
    static Variants checkAssetVariantIdIsNull(const Variants& assetVariants, SRIHealthCheckResult& result);
};

} // namespace sonorell
