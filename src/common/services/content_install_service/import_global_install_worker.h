/*
 * Binds the generic import worker to global assets; the base class does the whole install, and
 * this class fixes the model type and the data provider that goes with it.
 */
#pragma once

#include "common/data_providers/global_asset/i_global_asset_data_provider.h"
#include "common/models/global_asset/global_asset.h"
#include "common/services/content_install_service/import_asset_install_worker.h"

namespace sonorell {

// Installs a global package from the install folder.
class ImportGlobalInstallWorker final : public ImportAssetInstallWorker<GlobalAsset> {
public:
    static constexpr const char* kTypeName = "ImportGlobalInstallWorker";

    // The provider converts to the base's IAssetVariantDataProvider<GlobalAsset>, so its interface
    // has to derive from that one.
    ImportGlobalInstallWorker(std::shared_ptr<IAssetFileManager> fileManager,
        std::shared_ptr<IGlobalAssetDataProvider> dataProvider, std::shared_ptr<PrivateInstallGuard> guard)
        : ImportAssetInstallWorker(std::move(fileManager), std::move(dataProvider), std::move(guard))
    {
    }
};

} // namespace sonorell
