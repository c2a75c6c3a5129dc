/*
 * Ties the shared install worker to skin assets and their data provider, and hands every
 * dependency on to that base, so the install steps themselves come from AssetInstallWorker.
 */
#pragma once

#include "common/data_providers/skin_asset/i_skin_asset_data_provider.h"
#include "common/models/skin_asset/skin_asset.h"
#include "common/services/content_install_service/asset_install_worker.h"

namespace sonorell {

// Installs a downloaded skin package, which needs the file-hash record of its download.
class SkinInstallWorker final : public AssetInstallWorker<SkinAsset> {
public:
    static constexpr const char* kTypeName = "SkinInstallWorker";

    // Only the options argument carries a decision of this class; the rest is moved on unchanged.
    SkinInstallWorker(QList<SRIHealthCheckType> checkTypes, std::shared_ptr<IAliasService> aliasService,
        std::shared_ptr<IAssetFileManager> fileManager, std::shared_ptr<ISkinAssetDataProvider> dataProvider)
        : AssetInstallWorker(std::move(checkTypes), std::move(aliasService), std::move(fileManager),
            std::move(dataProvider), { .requiresFileHashRecord = true })
    {
    }
};

} // namespace sonorell
