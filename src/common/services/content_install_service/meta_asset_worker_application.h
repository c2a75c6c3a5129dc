#pragma once

#include "common/services/content_install_service/i_install_worker.h"
#include "common/services/content_install_service/meta_asset_application_base.h"

#include <memory>

namespace sonorell {

// A meta application that hands the package to its install worker and then, when it has one, to
// the always-run worker, whatever the first one's result; the first worker's result is the
// package's.
class MetaAssetWorkerApplication : public MetaAssetApplicationBase {
public:
    QCoro::Task<InstallResult> process(std::shared_ptr<DownloadedInstallCandidate> candidate,
        QString packageName, QString srassetFile, QStringList subFiles) override;

protected:
    MetaAssetWorkerApplication(
        std::shared_ptr<IInstallWorker> worker, std::shared_ptr<IInstallWorker> alwaysRunWorker);

private:
    std::shared_ptr<IInstallWorker> m_worker;
    std::shared_ptr<IInstallWorker> m_alwaysRunWorker;
};

} // namespace sonorell
