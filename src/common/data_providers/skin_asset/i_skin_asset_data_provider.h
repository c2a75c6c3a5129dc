/*
 * Extends the shared asset-variant interface with a listing of the installed skins, so that
 * callers need not depend on how they are stored.
 */
#pragma once

#include "common/data_providers/asset_variant/i_asset_variant_data_provider.h"
#include "common/models/skin_asset/skin_asset.h"

namespace sonorell {

class ISkinAssetDataProvider : public IAssetVariantDataProvider<SkinAsset> {
public:
    static constexpr const char* kTypeName = "ISkinAssetDataProvider";

    // In stored order.
    virtual QCoro::Task<std::vector<SkinAsset>> getAllSkinAssets() = 0;
};

} // namespace sonorell
