#pragma once

#include "common/data_providers/asset_variant/i_asset_variant_data_provider.h"
#include "common/models/local_asset/local_asset.h"
#include "engine_binding/model/kesa_page_location.h"

#include <QList>

namespace sonorell {

class ILocalAssetDataProvider : public IAssetVariantDataProvider<LocalAsset> {
public:
    static constexpr const char* kTypeName = "ILocalAssetDataProvider";

    // In stored order.
    virtual QCoro::Task<std::vector<LocalAsset>> getAllLocalAssets() = 0;
    // The same list.
    virtual QCoro::Task<std::vector<LocalAsset>> listAll() = 0;
    // The engine pages, one per situation of localSituations, in list order. No record with the
    // id: PlainException without text.
    virtual QCoro::Task<QList<KesaPageLocation>> getPageLocations(QString id) = 0;
};

} // namespace sonorell
