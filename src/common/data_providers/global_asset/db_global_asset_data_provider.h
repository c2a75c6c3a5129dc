#pragma once

#include "common/data_providers/asset_variant/db_asset_variant_data_provider.h"
#include "common/data_providers/global_asset/i_global_asset_data_provider.h"
#include "common/models/global_asset/global_asset_mapper.h"
#include "common/models/global_asset/global_asset_schema.h"

namespace sonorell {

// The installed global ambiences in the embedded database.
class DbGlobalAssetDataProvider : public DbAssetVariantDataProvider<IGlobalAssetDataProvider, GlobalAsset,
                                      GlobalAssetSchema, GlobalAssetMapper> {
public:
    static constexpr const char* kTypeName = "DbGlobalAssetDataProvider";

    explicit DbGlobalAssetDataProvider(std::shared_ptr<Db> db);
    // The process-wide instance, made on first use over the registered database.
    static std::shared_ptr<DbGlobalAssetDataProvider> instance();

    QCoro::Task<std::vector<GlobalAsset>> getAllGlobalAssets() override;
    QCoro::Task<KesaPageLocation> getPageLocation(QString id) override;
};

} // namespace sonorell
