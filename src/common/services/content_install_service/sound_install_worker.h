/*
 * Ties the shared install worker to sound assets and their data provider; the constructor only
 * forwards its arguments, so the install steps come from AssetInstallWorker.
 */
#pragma once

#include "common/data_providers/sound_asset/i_sound_asset_data_provider.h"
#include "common/models/sound_asset/sound_asset.h"
#include "common/services/content_install_service/asset_install_worker.h"

namespace sonorell {

// Installs a downloaded sound package.
class SoundInstallWorker final : public AssetInstallWorker<SoundAsset> {
public:
    static constexpr const char* kTypeName = "SoundInstallWorker";

    // The empty braces take the base's default for each option; a sound-specific setting would go
    // there.
    SoundInstallWorker(QList<SRIHealthCheckType> checkTypes, std::shared_ptr<IAliasService> aliasService,
        std::shared_ptr<IAssetFileManager> fileManager, std::shared_ptr<ISoundAssetDataProvider> dataProvider)
        : AssetInstallWorker(std::move(checkTypes), std::move(aliasService), std::move(fileManager),
            std::move(dataProvider), {})
    {
    }
};

} // namespace sonorell
