/*
 * Hands the map candidates of a plan to the download service and returns the plan that comes back,
 * writing progress lines before and after. The progress object is looked up on each call, so it
 * must be registered with the service locator before process runs.
 */
#include "common/services/srmap/sr_map_update_service.h"

#include "common/services/download/download_service.h"
#include "common/services/download/sri_content_update_info.h"
#include "utils/logger/logger.h"
#include "utils/service_locator/service_locator.h"

namespace sonorell {

SRMapUpdateService::SRMapUpdateService(std::shared_ptr<DownloadService> downloadService)
    : m_downloadService(std::move(downloadService))
{
}

QCoro::Task<std::shared_ptr<AssetSyncPlan>> SRMapUpdateService::process(
    DownloadBloc& downloads, InstallQueue& installs, std::shared_ptr<AssetSyncPlan> plan)
{
    Logger().info(
        LogModule::updateOrchestrator, QStringLiteral("SRMapUpdateService: execute SRMap download"));
    const std::shared_ptr<SRIContentUpdateInfo> info = ServiceLocator::instance().get<SRIContentUpdateInfo>();
    info->updateSync(QStringLiteral("Download and install SRMaps ..."));
    // Read before the plan is moved into the download call. With 10 candidates before and 7 left
    // afterwards, the last line shows 3.
    const qsizetype before = plan->downloadCandidates.size();
    std::shared_ptr<AssetSyncPlan> rest
        = co_await m_downloadService->executeSRMapDownload(downloads, installs, std::move(plan));
    info->updateSync(
        QStringLiteral("   - Installed  : ") + QString::number(before - rest->downloadCandidates.size()));
    co_return rest;
}

} // namespace sonorell
