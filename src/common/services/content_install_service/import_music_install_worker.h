/*
 * Binds the generic import worker to music assets; the base class does the whole install, and this
 * class fixes the model type and the data provider that goes with it.
 */
#pragma once

#include "common/data_providers/music_asset/i_music_asset_data_provider.h"
#include "common/models/music_asset/music_asset.h"
#include "common/services/content_install_service/import_asset_install_worker.h"

namespace sonorell {

// Installs a music package from the install folder.
class ImportMusicInstallWorker final : public ImportAssetInstallWorker<MusicAsset> {
public:
    static constexpr const char* kTypeName = "ImportMusicInstallWorker";

    // The provider converts to the base's IAssetVariantDataProvider<MusicAsset>, so its interface
    // has to derive from that one.
    ImportMusicInstallWorker(std::shared_ptr<IAssetFileManager> fileManager,
        std::shared_ptr<IMusicAssetDataProvider> dataProvider, std::shared_ptr<PrivateInstallGuard> guard)
        : ImportAssetInstallWorker(std::move(fileManager), std::move(dataProvider), std::move(guard))
    {
    }
};

} // namespace sonorell
