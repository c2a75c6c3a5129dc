/*
 * Binds the generic asset install worker to global assets, so the install steps come from the base
 * class and this class supplies the model type and the matching data provider. It adds no state or
 * behaviour of its own.
 */
#pragma once

#include "common/data_providers/global_asset/i_global_asset_data_provider.h"
#include "common/models/global_asset/global_asset.h"
#include "common/services/content_install_service/asset_install_worker.h"

namespace sonorell {

// Installs a downloaded global package.
class GlobalInstallWorker final : public AssetInstallWorker<GlobalAsset> {
public:
    static constexpr const char* kTypeName = "GlobalInstallWorker";

    // The last base argument is left empty for this kind; the other four are moved through
    // unchanged.
    GlobalInstallWorker(QList<SRIHealthCheckType> checkTypes, std::shared_ptr<IAliasService> aliasService,
        std::shared_ptr<IAssetFileManager> fileManager,
        std::shared_ptr<IGlobalAssetDataProvider> dataProvider)
        : AssetInstallWorker(std::move(checkTypes), std::move(aliasService), std::move(fileManager),
            std::move(dataProvider), {})
    {
    }
};

} // namespace sonorell
