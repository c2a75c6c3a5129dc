/*
 * Fits the shared asset-variant provider to skins: the base supplies the listing, while this class
 * gives it the kind "skin" and the log text for a record, built around the display name.
 */
#include "common/data_providers/skin_asset/db_skin_asset_data_provider.h"

namespace sonorell {

DbSkinAssetDataProvider::DbSkinAssetDataProvider(std::shared_ptr<Db> db)
    : DbAssetVariantDataProvider(std::move(db), kTypeName, QStringLiteral("skin"))
{
}

QCoro::Task<std::vector<SkinAsset>> DbSkinAssetDataProvider::getAllSkinAssets()
{
    co_return allAssets();
}

QString DbSkinAssetDataProvider::createLogText(const SkinAssetSchema& record) const
{
    return assetCreateLogText(kind(), record.orrinAssetVariantId(), QStringLiteral("Name"),
        record.defaultDisplayName(), record.id());
}

} // namespace sonorell
