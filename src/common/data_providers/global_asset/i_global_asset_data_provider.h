#pragma once

#include "common/data_providers/asset_variant/i_asset_variant_data_provider.h"
#include "common/models/global_asset/global_asset.h"
#include "engine_binding/model/kesa_page_location.h"

namespace sonorell {

class IGlobalAssetDataProvider : public IAssetVariantDataProvider<GlobalAsset> {
public:
    static constexpr const char* kTypeName = "IGlobalAssetDataProvider";

    // In stored order.
    virtual QCoro::Task<std::vector<GlobalAsset>> getAllGlobalAssets() = 0;
    // The global's one engine page. No record with the id: PlainException "find no global <id>".
    virtual QCoro::Task<KesaPageLocation> getPageLocation(QString id) = 0;
};

} // namespace sonorell
