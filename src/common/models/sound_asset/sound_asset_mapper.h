#pragma once

#include "common/models/i_mapper.h"
#include "common/models/sound_asset/sound_asset.h"
#include "common/models/sound_asset/sound_asset_schema.h"

namespace sonorell {

class SoundAssetMapper : public IMapper<SoundAsset, SoundAssetSchema> {
public:
    // Ids lower-cased; a stored density is matched in any letter case, and one that names no
    // density fails with DbSchemaException.
    SoundAsset mapToA(const SoundAssetSchema& schema) const override;
    // AssetNameEmptyException for an asset without asset name.
    SoundAssetSchema mapToB(const SoundAsset& asset) const override;
};

} // namespace sonorell
