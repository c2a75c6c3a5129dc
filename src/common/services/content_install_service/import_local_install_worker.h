/*
 * Binds the generic import worker to location assets; the base class does the whole install, and
 * this class fixes the model type and the data provider that goes with it.
 */
#pragma once

#include "common/data_providers/local_asset/i_local_asset_data_provider.h"
#include "common/models/local_asset/local_asset.h"
#include "common/services/content_install_service/import_asset_install_worker.h"

namespace sonorell {

// Installs a location package from the install folder.
class ImportLocalInstallWorker final : public ImportAssetInstallWorker<LocalAsset> {
public:
    static constexpr const char* kTypeName = "ImportLocalInstallWorker";

    // The provider converts to the base's IAssetVariantDataProvider<LocalAsset>, so its interface
    // has to derive from that one.
    ImportLocalInstallWorker(std::shared_ptr<IAssetFileManager> fileManager,
        std::shared_ptr<ILocalAssetDataProvider> dataProvider, std::shared_ptr<PrivateInstallGuard> guard)
        : ImportAssetInstallWorker(std::move(fileManager), std::move(dataProvider), std::move(guard))
    {
    }
};

} // namespace sonorell
