#pragma once

#include "common/models/sound_asset/sound_asset.h"
#include "common/models/alias/typed_alias.h"

namespace sonorell {

// An alias of an installed sound asset; its files lie in the variant's folder (assetLocation).
class SoundAlias : public PlacedAlias<SoundAlias, SoundAsset> {
public:
    static constexpr const char* kTypeName = "SoundAlias";

private:
    friend class TypedAlias<SoundAlias, SoundAsset>;
    explicit SoundAlias(const Alias& alias)
        : PlacedAlias(alias)
    {
    }
};

} // namespace sonorell
