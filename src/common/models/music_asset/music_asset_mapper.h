#pragma once

#include "common/models/i_mapper.h"
#include "common/models/layer/layer_mapper.h"
#include "common/models/music_asset/music_asset.h"
#include "common/models/music_asset/music_asset_schema.h"

namespace sonorell {

class MusicAssetMapper : public IMapper<MusicAsset, MusicAssetSchema> {
public:
    // Ids lower-cased; layers in stored order.
    MusicAsset mapToA(const MusicAssetSchema& schema) const override;
    // AssetNameEmptyException for an asset without asset name.
    MusicAssetSchema mapToB(const MusicAsset& asset) const override;

private:
    LayerMapper m_layerMapper;
};

} // namespace sonorell
