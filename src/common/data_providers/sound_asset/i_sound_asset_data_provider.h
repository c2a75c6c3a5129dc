#pragma once

#include "common/data_providers/asset_variant/i_paged_asset_variant_data_provider.h"
#include "common/models/sound_asset/sound_asset.h"

namespace sonorell {

// The installed sounds: one page per density level.
class ISoundAssetDataProvider : public IPagedAssetVariantDataProvider<SoundAsset> {
public:
    static constexpr const char* kTypeName = "ISoundAssetDataProvider";

    // In stored order.
    virtual QCoro::Task<std::vector<SoundAsset>> getAllSoundAssets() = 0;
};

} // namespace sonorell
