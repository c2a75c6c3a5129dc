#pragma once

#include "common/models/global_asset/global_asset.h"
#include "common/models/alias/typed_alias.h"

namespace sonorell {

// An alias of an installed global ambience asset; its files lie in the variant's folder (assetLocation).
class GlobalAlias : public PlacedAlias<GlobalAlias, GlobalAsset> {
public:
    static constexpr const char* kTypeName = "GlobalAlias";

private:
    friend class TypedAlias<GlobalAlias, GlobalAsset>;
    explicit GlobalAlias(const Alias& alias)
        : PlacedAlias(alias)
    {
    }
};

} // namespace sonorell
