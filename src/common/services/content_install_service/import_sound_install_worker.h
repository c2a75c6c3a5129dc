/*
 * Binds the shared import template to SoundAsset: apart from its type name, the class only moves
 * the file manager, the sound data provider and the install guard into the base, so a change to
 * the install steps belongs there.
 */
#pragma once

#include "common/data_providers/sound_asset/i_sound_asset_data_provider.h"
#include "common/models/sound_asset/sound_asset.h"
#include "common/services/content_install_service/import_asset_install_worker.h"

namespace sonorell {

// Installs a sound package from the install folder.
class ImportSoundInstallWorker final : public ImportAssetInstallWorker<SoundAsset> {
public:
    static constexpr const char* kTypeName = "ImportSoundInstallWorker";

    ImportSoundInstallWorker(std::shared_ptr<IAssetFileManager> fileManager,
        std::shared_ptr<ISoundAssetDataProvider> dataProvider, std::shared_ptr<PrivateInstallGuard> guard)
        : ImportAssetInstallWorker(std::move(fileManager), std::move(dataProvider), std::move(guard))
    {
    }
};

} // namespace sonorell
