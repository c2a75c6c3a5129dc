/*
 * Binds the shared import template to SkinAsset: the class adds only its type name and a
 * constructor that moves the file manager, the skin data provider and the install guard into the
 * base, whose install behaviour it inherits unchanged.
 */
#pragma once

#include "common/data_providers/skin_asset/i_skin_asset_data_provider.h"
#include "common/models/skin_asset/skin_asset.h"
#include "common/services/content_install_service/import_asset_install_worker.h"

namespace sonorell {

// Installs a skin package from the install folder.
class ImportSkinInstallWorker final : public ImportAssetInstallWorker<SkinAsset> {
public:
    static constexpr const char* kTypeName = "ImportSkinInstallWorker";

    ImportSkinInstallWorker(std::shared_ptr<IAssetFileManager> fileManager,
        std::shared_ptr<ISkinAssetDataProvider> dataProvider, std::shared_ptr<PrivateInstallGuard> guard)
        : ImportAssetInstallWorker(std::move(fileManager), std::move(dataProvider), std::move(guard))
    {
    }
};

} // namespace sonorell
