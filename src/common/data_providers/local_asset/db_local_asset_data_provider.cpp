/*
 * Serves the installed local assets from the database through the paged variant-provider base.
 * This class adds the parts that depend on the type, among them the step from a stored record to
 * its engine pages.
 */
#include "common/data_providers/local_asset/db_local_asset_data_provider.h"

#include "common/data_providers/asset_variant/asset_page_location.h"
#include "common/data_providers/asset_variant/process_wide_provider.h"

namespace sonorell {

DbLocalAssetDataProvider::DbLocalAssetDataProvider(std::shared_ptr<Db> db)
    : DbPagedAssetVariantDataProvider(std::move(db), kTypeName, QStringLiteral("local"))
{
}

std::shared_ptr<DbLocalAssetDataProvider> DbLocalAssetDataProvider::instance()
{
    return processWideProvider<DbLocalAssetDataProvider>();
}

QCoro::Task<std::vector<LocalAsset>> DbLocalAssetDataProvider::getAllLocalAssets()
{
    co_return allAssets();
}

QList<KesaPageLocation> DbLocalAssetDataProvider::pageLocationsOf(const LocalAssetSchema& record) const
{
    // The situations go along with the record because they decide which pages it has.
    return AssetPageLocation::ofPages(record, record.localSituations());
}

} // namespace sonorell
