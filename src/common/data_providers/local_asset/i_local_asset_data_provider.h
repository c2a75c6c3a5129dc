#pragma once

#include "common/data_providers/asset_variant/i_paged_asset_variant_data_provider.h"
#include "common/models/local_asset/local_asset.h"

namespace sonorell {

// The installed locations: one page per situation.
class ILocalAssetDataProvider : public IPagedAssetVariantDataProvider<LocalAsset> {
public:
    static constexpr const char* kTypeName = "ILocalAssetDataProvider";

    // In stored order.
    virtual QCoro::Task<std::vector<LocalAsset>> getAllLocalAssets() = 0;
};

} // namespace sonorell
