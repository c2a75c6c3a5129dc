/*
 * Binds the generic asset installer to music assets, so the install steps themselves come from the
 * base template.
 */
#pragma once

#include "common/data_providers/music_asset/i_music_asset_data_provider.h"
#include "common/models/music_asset/music_asset.h"
#include "common/services/content_install_service/asset_install_worker.h"

namespace sonorell {

// Installs a downloaded music package.
class MusicInstallWorker final : public AssetInstallWorker<MusicAsset> {
public:
    static constexpr const char* kTypeName = "MusicInstallWorker";

    // Only forwards to the base; the data provider given here is the one for music assets, which
    // fits the MusicAsset template argument.
    MusicInstallWorker(QList<SRIHealthCheckType> checkTypes, std::shared_ptr<IAliasService> aliasService,
        std::shared_ptr<IAssetFileManager> fileManager, std::shared_ptr<IMusicAssetDataProvider> dataProvider)
        : AssetInstallWorker(std::move(checkTypes), std::move(aliasService), std::move(fileManager),
            std::move(dataProvider), {})
    {
    }
};

} // namespace sonorell
