#pragma once

#include "common/models/i_mapper.h"
#include "common/models/skin_asset/skin_asset.h"
#include "common/models/skin_asset/skin_asset_schema.h"
#include "common/models/skin_asset/skin_colors_mapper.h"

namespace sonorell {

class SkinAssetMapper : public IMapper<SkinAsset, SkinAssetSchema> {
public:
    // The id lower-cased; colour entries in stored order.
    SkinAsset mapToA(const SkinAssetSchema& schema) const override;
    // AssetNameEmptyException for a skin without asset name.
    SkinAssetSchema mapToB(const SkinAsset& asset) const override;

private:
    SkinColorsMapper m_skinColorsMapper;
};

} // namespace sonorell
