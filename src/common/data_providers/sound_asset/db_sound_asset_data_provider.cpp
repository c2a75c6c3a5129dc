#include "common/data_providers/sound_asset/db_sound_asset_data_provider.h"

#include "common/data_providers/asset_variant/asset_page_location.h"
#include "common/data_providers/asset_variant/process_wide_provider.h"

namespace sonorell {

DbSoundAssetDataProvider::DbSoundAssetDataProvider(std::shared_ptr<Db> db)
    : DbAssetVariantDataProvider(std::move(db), kTypeName, QStringLiteral("sound"))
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

QCoro::Task<std::vector<SoundAsset>> DbSoundAssetDataProvider::listAll()
{
    co_return allAssets();
}

QCoro::Task<QList<KesaPageLocation>> DbSoundAssetDataProvider::getPageLocations(QString id)
{
    const SoundAssetSchema record = requireRecord(id);
    co_return AssetPageLocation::ofPages(record, record.densityLevels());
}

} // namespace sonorell
