#pragma once

#include "common/data_providers/asset_variant/db_paged_asset_variant_data_provider.h"
#include "common/data_providers/local_asset/i_local_asset_data_provider.h"
#include "common/models/local_asset/local_asset_mapper.h"
#include "common/models/local_asset/local_asset_schema.h"

namespace sonorell {

// The installed locations in the embedded database.
class DbLocalAssetDataProvider : public DbPagedAssetVariantDataProvider<ILocalAssetDataProvider, LocalAsset,
                                     LocalAssetSchema, LocalAssetMapper> {
public:
    static constexpr const char* kTypeName = "DbLocalAssetDataProvider";

    explicit DbLocalAssetDataProvider(std::shared_ptr<Db> db);
    // The process-wide instance, made on first use over the registered database.
    static std::shared_ptr<DbLocalAssetDataProvider> instance();

    QCoro::Task<std::vector<LocalAsset>> getAllLocalAssets() override;

protected:
    QList<KesaPageLocation> pageLocationsOf(const LocalAssetSchema& record) const override;
};

} // namespace sonorell
