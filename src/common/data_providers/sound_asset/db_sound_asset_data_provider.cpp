/*
 * Fits the shared paged asset-variant provider to sounds, giving it the kind "sound" and the page
 * locations of a record. The listing is the base's own, and a process-wide instance is offered
 * beside the public constructor.
 */
#include "common/data_providers/sound_asset/db_sound_asset_data_provider.h"

#include "common/data_providers/asset_variant/asset_page_location.h"
#include "common/data_providers/asset_variant/process_wide_provider.h"

namespace sonorell {

DbSoundAssetDataProvider::DbSoundAssetDataProvider(std::shared_ptr<Db> db)
    : DbPagedAssetVariantDataProvider(std::move(db), kTypeName, QStringLiteral("sound"))
{
}

std::shared_ptr<DbSoundAssetDataProvider> DbSoundAssetDataProvider::instance()
{
    return processWideProvider<DbSoundAssetDataProvider>();
}

QCoro::Task<std::vector<SoundAsset>> DbSoundAssetDataProvider::getAllSoundAssets()
{
    co_return allAssets();
}

QList<KesaPageLocation> DbSoundAssetDataProvider::pageLocationsOf(const SoundAssetSchema& record) const
{
    // The density levels decide the pages: a sound with three levels has three locations.
    return AssetPageLocation::ofPages(record, record.densityLevels());
}

} // namespace sonorell
