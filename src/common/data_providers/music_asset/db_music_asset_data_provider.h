#pragma once

#include "common/data_providers/asset_variant/db_asset_variant_data_provider.h"
#include "common/data_providers/music_asset/i_music_asset_data_provider.h"
#include "common/models/music_asset/music_asset_mapper.h"
#include "common/models/music_asset/music_asset_schema.h"

namespace sonorell {

// The installed music in the embedded database.
class DbMusicAssetDataProvider : public DbAssetVariantDataProvider<IMusicAssetDataProvider, MusicAsset,
                                     MusicAssetSchema, MusicAssetMapper> {
public:
    static constexpr const char* kTypeName = "DbMusicAssetDataProvider";

    explicit DbMusicAssetDataProvider(std::shared_ptr<Db> db);
    // The process-wide instance, made on first use over the registered database.
    static std::shared_ptr<DbMusicAssetDataProvider> instance();

    QCoro::Task<std::vector<MusicAsset>> getAllMusicAssets() override;
};

} // namespace sonorell
