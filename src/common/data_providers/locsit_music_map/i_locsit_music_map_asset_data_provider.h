#pragma once

#include "common/models/locsit_music_map_asset/locsit_music_map_asset.h"

#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace sonorell {

// The map variants accepted by installs of this run, with the stored aliases' ones behind them.
class ILocSitMusicMapAssetDataProvider {
public:
    static constexpr const char* kTypeName = "ILocSitMusicMapAssetDataProvider";

    virtual ~ILocSitMusicMapAssetDataProvider() = default;

    // Appended, even when an equal asset is listed already.
    virtual QCoro::Task<void> storeLocSitMusicMapAsset(LocSitMusicMapAsset asset) = 0;
    virtual QCoro::Task<std::optional<LocSitMusicMapAsset>> getByOrrinAssetVariantId(
        qint64 orrinAssetVariantId)
        = 0;
    // Nothing for an empty code.
    virtual QCoro::Task<std::optional<LocSitMusicMapAsset>> getByProductionCode(QString productionCode) = 0;
};

} // namespace sonorell
