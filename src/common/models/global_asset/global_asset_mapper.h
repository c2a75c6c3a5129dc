#pragma once

#include "common/models/global_asset/global_asset.h"
#include "common/models/global_asset/global_asset_schema.h"
#include "common/models/i_mapper.h"
#include "common/models/layer/layer_mapper.h"

namespace sonorell {

class GlobalAssetMapper : public IMapper<GlobalAsset, GlobalAssetSchema> {
public:
    // Ids lower-cased; layers in stored order.
    GlobalAsset mapToA(const GlobalAssetSchema& schema) const override;
    // AssetNameEmptyException for an asset without asset name.
    GlobalAssetSchema mapToB(const GlobalAsset& asset) const override;

private:
    LayerMapper m_layerMapper;
};

} // namespace sonorell
