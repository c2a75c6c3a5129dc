#pragma once

#include "common/data_providers/asset_variant/i_asset_variant_data_provider.h"
#include "common/data_providers/file_manager/i_file_manager.h"
#include "common/services/content_install_service/i_install_worker.h"
#include "common/services/content_install_service/private_install_guard.h"

#include <memory>

namespace sonorell {

// Installs a package of a playable kind or a skin from the install folder (Asset: the kind's
// model). An asset without back-end variant id is private: its id ends in "-p", its files go
// below "private", and it needs its alias documents, whose aliases it takes over. No health
// check runs.
template <typename Asset> class ImportAssetInstallWorker : public IInstallWorker {
public:
    ImportAssetInstallWorker(std::shared_ptr<IAssetFileManager> fileManager,
        std::shared_ptr<IAssetVariantDataProvider<Asset>> dataProvider,
        std::shared_ptr<PrivateInstallGuard> guard);

    QCoro::Task<InstallResult> install(std::shared_ptr<DownloadedInstallCandidate> candidate,
        QString packageName, QString srassetFile, QStringList subFiles) override;

private:
    std::shared_ptr<IAssetFileManager> m_fileManager;
    std::shared_ptr<IAssetVariantDataProvider<Asset>> m_dataProvider;
    std::shared_ptr<PrivateInstallGuard> m_guard;
};

class GlobalAsset;
class MusicAsset;
class LocalAsset;
class SoundAsset;
class SkinAsset;
extern template class ImportAssetInstallWorker<GlobalAsset>;
extern template class ImportAssetInstallWorker<MusicAsset>;
extern template class ImportAssetInstallWorker<LocalAsset>;
extern template class ImportAssetInstallWorker<SoundAsset>;
extern template class ImportAssetInstallWorker<SkinAsset>;

} // namespace sonorell
