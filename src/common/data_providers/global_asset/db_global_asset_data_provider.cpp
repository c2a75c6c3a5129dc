/*
 * Serves the installed global assets from the database through the shared variant-provider base,
 * whose constructor receives the type name and the word "global". The page lookup works on the
 * stored record itself and does not map it to a model first.
 */
#include "common/data_providers/global_asset/db_global_asset_data_provider.h"

#include "common/data_providers/asset_variant/asset_page_location.h"
#include "common/data_providers/asset_variant/process_wide_provider.h"

namespace sonorell {

DbGlobalAssetDataProvider::DbGlobalAssetDataProvider(std::shared_ptr<Db> db)
    : DbAssetVariantDataProvider(std::move(db), kTypeName, QStringLiteral("global"))
{
}

std::shared_ptr<DbGlobalAssetDataProvider> DbGlobalAssetDataProvider::instance()
{
    return processWideProvider<DbGlobalAssetDataProvider>();
}

QCoro::Task<std::vector<GlobalAsset>> DbGlobalAssetDataProvider::getAllGlobalAssets()
{
    co_return allAssets();
}

QCoro::Task<KesaPageLocation> DbGlobalAssetDataProvider::getPageLocation(QString id)
{
    const std::optional<GlobalAssetSchema> record = findRecord(id);
    // An unknown id ends in an exception, which the caller sees when it awaits the task.
    if (!record) {
        throw PlainException(QStringLiteral("find no global ") + id);
    }
    co_return AssetPageLocation::of(*record, record->pageUuid());
}

} // namespace sonorell
