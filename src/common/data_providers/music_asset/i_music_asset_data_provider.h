#pragma once

#include "common/data_providers/asset_variant/i_asset_variant_data_provider.h"
#include "common/models/music_asset/music_asset.h"

namespace sonorell {

// Music has no page locations here: the music entity builds its own.
class IMusicAssetDataProvider : public IAssetVariantDataProvider<MusicAsset> {
public:
    static constexpr const char* kTypeName = "IMusicAssetDataProvider";

    // In stored order.
    virtual QCoro::Task<std::vector<MusicAsset>> getAllMusicAssets() = 0;
};

} // namespace sonorell
