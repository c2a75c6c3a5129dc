/*
 * Copies the five fields across unchanged in both directions, so an asset mapped to its stored
 * form and back compares equal; a missing id or hash stays missing, and a "dirty" hash stays
 * dirty.
 */
#include "common/models/locsit_music_map_asset/locsit_music_map_asset_mapper.h"

namespace sonorell {

LocSitMusicMapAsset LocSitMusicMapAssetMapper::mapToA(const LocSitMusicMapAssetSchema& schema) const
{
    return LocSitMusicMapAsset(schema.orrinAssetVariantId(), schema.orrinAssetVariantHash(),
        schema.productionCode(), schema.variantName(), schema.assetName());
}

LocSitMusicMapAssetSchema LocSitMusicMapAssetMapper::mapToB(const LocSitMusicMapAsset& asset) const
{
    return LocSitMusicMapAssetSchema(asset.orrinAssetVariantId(), asset.orrinAssetVariantHash(),
        asset.productionCode(), asset.variantName(), asset.assetName());
}

} // namespace sonorell
