#pragma once

#include "common/models/i_mapper.h"
#include "common/models/layer/layer_mapper.h"
#include "common/models/local_asset/local_asset.h"
#include "common/models/local_asset/local_asset_schema.h"

namespace sonorell {

class LocalAssetMapper : public IMapper<LocalAsset, LocalAssetSchema> {
public:
    // Ids lower-cased; situations and their layers in stored order. musicAliasIds is not read.
    LocalAsset mapToA(const LocalAssetSchema& schema) const override;
    // AssetNameEmptyException for an asset without asset name; musicAliasIds always empty.
    LocalAssetSchema mapToB(const LocalAsset& asset) const override;

private:
    LayerMapper m_layerMapper;
};

} // namespace sonorell
