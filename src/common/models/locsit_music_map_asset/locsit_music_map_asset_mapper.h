/*
 * Connects the map asset with its stored form through the common mapper interface, where side A is
 * the asset and side B the stored form.
 */
#pragma once

#include "common/models/i_mapper.h"
#include "common/models/locsit_music_map_asset/locsit_music_map_asset.h"
#include "common/models/locsit_music_map_asset/locsit_music_map_asset_schema.h"

namespace sonorell {

class LocSitMusicMapAssetMapper : public IMapper<LocSitMusicMapAsset, LocSitMusicMapAssetSchema> {
public:
    LocSitMusicMapAsset mapToA(const LocSitMusicMapAssetSchema& schema) const override;
    LocSitMusicMapAssetSchema mapToB(const LocSitMusicMapAsset& asset) const override;
};

} // namespace sonorell
