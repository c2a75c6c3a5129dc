#pragma once

#include "common/data_providers/asset_variant/i_asset_variant_data_provider.h"
#include "common/data_providers/file_manager/i_file_manager.h"
#include "common/services/alias/i_alias_service.h"
#include "common/services/content_install_service/i_install_worker.h"
#include "common/services/content_install_service/install_worker_mixin.h"

#include <memory>

namespace sonorell {

// Installs a downloaded package of a playable kind or a skin (Asset: the kind's model). The
// package is read and judged by the health checks completely before anything is written; only
// a passed verdict stores its files and then its record.
template <typename Asset> class AssetInstallWorker : public IInstallWorker, public InstallWorkerMixin {
public:
    struct Rules {
        // Without the file-hash record of the package the install fails with an error.
        bool requiresFileHashRecord = false;
        // A package that fails its checks is logged as an error, not a warning.
        bool failedChecksAreErrors = false;
    };

    AssetInstallWorker(QList<SRIHealthCheckType> checkTypes, std::shared_ptr<IAliasService> aliasService,
        std::shared_ptr<IAssetFileManager> fileManager,
        std::shared_ptr<IAssetVariantDataProvider<Asset>> dataProvider, Rules rules);

    QCoro::Task<InstallResult> install(std::shared_ptr<DownloadedInstallCandidate> candidate,
        QString packageName, QString srassetFile, QStringList subFiles) override;

private:
    std::shared_ptr<IAliasService> m_aliasService;
    std::shared_ptr<IAssetFileManager> m_fileManager;
    std::shared_ptr<IAssetVariantDataProvider<Asset>> m_dataProvider;
    Rules m_rules;
};

class GlobalAsset;
class MusicAsset;
class LocalAsset;
class SoundAsset;
class SkinAsset;
extern template class AssetInstallWorker<GlobalAsset>;
extern template class AssetInstallWorker<MusicAsset>;
extern template class AssetInstallWorker<LocalAsset>;
extern template class AssetInstallWorker<SoundAsset>;
extern template class AssetInstallWorker<SkinAsset>;

} // namespace sonorell
