#pragma once

#include "common/data_providers/local_asset/i_local_asset_data_provider.h"
#include "common/models/local_asset/local_asset.h"
#include "common/services/content_install_service/asset_install_worker.h"

namespace sonorell {

// Installs a downloaded location package; a package that fails its checks is logged as an error.
class LocalInstallWorker final : public AssetInstallWorker<LocalAsset> {
public:
    static constexpr const char* kTypeName = "LocalInstallWorker";

    LocalInstallWorker(QList<SRIHealthCheckType> checkTypes, std::shared_ptr<IAliasService> aliasService,
        std::shared_ptr<IAssetFileManager> fileManager, std::shared_ptr<ILocalAssetDataProvider> dataProvider)
        : AssetInstallWorker(std::move(checkTypes), std::move(aliasService), std::move(fileManager),
            std::move(dataProvider), { .failedChecksAreErrors = true })
    {
    }
};

} // namespace sonorell
