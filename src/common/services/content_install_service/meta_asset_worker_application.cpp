/*
 * Runs one or two install workers in sequence on the same package. The first worker's result is
 * kept while the optional second one runs, and that second result is discarded.
 */
#include "common/services/content_install_service/meta_asset_worker_application.h"

namespace sonorell {

MetaAssetWorkerApplication::MetaAssetWorkerApplication(
    std::shared_ptr<IInstallWorker> worker, std::shared_ptr<IInstallWorker> alwaysRunWorker)
    : m_worker(std::move(worker))
    , m_alwaysRunWorker(std::move(alwaysRunWorker))
{
}

QCoro::Task<InstallResult> MetaAssetWorkerApplication::process(
    std::shared_ptr<DownloadedInstallCandidate> candidate, QString packageName, QString srassetFile,
    QStringList subFiles)
{
    // Arguments are copied here because the second install below still needs them.
    const InstallResult result = co_await m_worker->install(candidate, packageName, srassetFile, subFiles);
    if (m_alwaysRunWorker) {
        co_await m_alwaysRunWorker->install(
            std::move(candidate), std::move(packageName), std::move(srassetFile), std::move(subFiles));
    }
    co_return result;
}

} // namespace sonorell
