#pragma once

#include "common/data_providers/asset_variant/i_asset_variant_data_provider.h"
#include "common/models/sound_asset/sound_asset.h"
#include "engine_binding/model/kesa_page_location.h"

#include <QList>

namespace sonorell {

class ISoundAssetDataProvider : public IAssetVariantDataProvider<SoundAsset> {
public:
    static constexpr const char* kTypeName = "ISoundAssetDataProvider";

    // In stored order.
    virtual QCoro::Task<std::vector<SoundAsset>> getAllSoundAssets() = 0;
    // The same list.
    virtual QCoro::Task<std::vector<SoundAsset>> listAll() = 0;
    // The engine pages, one per density level of densityLevels, in list order. No record with the
    // id: PlainException without text.
    virtual QCoro::Task<QList<KesaPageLocation>> getPageLocations(QString id) = 0;
};

} // namespace sonorell
