#pragma once

#include "common/data_providers/asset_variant/db_asset_variant_data_provider.h"
#include "common/data_providers/skin_asset/i_skin_asset_data_provider.h"
#include "common/models/skin_asset/skin_asset_mapper.h"
#include "common/models/skin_asset/skin_asset_schema.h"

namespace sonorell {

// The installed skins in the embedded database. Not process-wide: the UI tree's root provider
// makes its own.
class DbSkinAssetDataProvider
    : public DbAssetVariantDataProvider<ISkinAssetDataProvider, SkinAsset, SkinAssetSchema, SkinAssetMapper> {
public:
    static constexpr const char* kTypeName = "DbSkinAssetDataProvider";

    explicit DbSkinAssetDataProvider(std::shared_ptr<Db> db);

    QCoro::Task<std::vector<SkinAsset>> getAllSkinAssets() override;

protected:
    QString createLogText(const SkinAssetSchema& record) const override;
};

} // namespace sonorell
