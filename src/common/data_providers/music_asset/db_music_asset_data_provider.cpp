/*
 * Serves the installed music assets from the database; lookups come from the shared
 * variant-provider base, which is given the type name and the word "music", and this class adds
 * the full listing.
 */
#include "common/data_providers/music_asset/db_music_asset_data_provider.h"

#include "common/data_providers/asset_variant/process_wide_provider.h"

namespace sonorell {

DbMusicAssetDataProvider::DbMusicAssetDataProvider(std::shared_ptr<Db> db)
    : DbAssetVariantDataProvider(std::move(db), kTypeName, QStringLiteral("music"))
{
}

std::shared_ptr<DbMusicAssetDataProvider> DbMusicAssetDataProvider::instance()
{
    return processWideProvider<DbMusicAssetDataProvider>();
}

QCoro::Task<std::vector<MusicAsset>> DbMusicAssetDataProvider::getAllMusicAssets()
{
    co_return allAssets();
}

} // namespace sonorell
