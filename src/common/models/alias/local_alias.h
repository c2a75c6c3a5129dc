#pragma once

#include "common/models/local_asset/local_asset.h"
#include "common/models/alias/typed_alias.h"

namespace sonorell {

// An alias of an installed location asset; its files lie in the variant's folder (assetLocation).
class LocalAlias : public PlacedAlias<LocalAlias, LocalAsset> {
public:
    static constexpr const char* kTypeName = "LocalAlias";

private:
    friend class TypedAlias<LocalAlias, LocalAsset>;
    explicit LocalAlias(const Alias& alias)
        : PlacedAlias(alias)
    {
    }
};

} // namespace sonorell
