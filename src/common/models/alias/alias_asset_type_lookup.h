#pragma once

#include "common/models/asset_variant/asset_variant_type.h"

#include <functional>
#include <optional>

namespace sonorell {

// The back-end catalogue's answer to "which kind is the variant of this back-end alias". It is
// empty until the catalogue has built its query index and installs itself here; an empty lookup
// and an unknown alias id both answer none.
class AliasAssetTypeLookup {
public:
    using Lookup = std::function<std::optional<AssetVariantType>(qint64 orrinAliasId)>;

    // An empty function takes the lookup away again.
    static void install(Lookup lookup);
    static void clear() { install({}); }
    static std::optional<AssetVariantType> find(qint64 orrinAliasId);
};

} // namespace sonorell
