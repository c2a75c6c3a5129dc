/*
 * Builds the health-check request for a package and turns the verdict into an install result.
 * checkAndCure packs its arguments into an InstallData, and performHealthCheck sends that to the
 * integrity service with the worker's check types. The caller then passes the verdict's state to
 * mapToInstallResult.
 */
#include "common/services/content_install_service/install_worker_mixin.h"

#include "utils/service_locator/service_locator.h"

namespace sonorell {

QCoro::Task<std::shared_ptr<SRIAssetIntegrityServiceResult>> InstallWorkerMixin::checkAndCure(
    std::shared_ptr<const AssetVariant> assetVariant, std::shared_ptr<DownloadedInstallCandidate> candidate,
    QString packageName, QStringList subFiles, Json srassetJson) const
{
    // The values follow the member order of InstallData, so the JSON comes before the sub-files,
    // unlike in the parameter list.
    InstallData data { std::move(candidate), std::move(packageName), std::move(srassetJson),
        std::move(subFiles) };
    co_return co_await performHealthCheck(std::move(assetVariant), std::move(data));
}

QCoro::Task<std::shared_ptr<SRIAssetIntegrityServiceResult>> InstallWorkerMixin::performHealthCheck(
    std::shared_ptr<const AssetVariant> assetVariant, InstallData installData) const
{
    // The local pointer keeps the service alive while the check is awaited.
    const std::shared_ptr<SRIAssetIntegrityService> service
        = ServiceLocator::instance().get<SRIAssetIntegrityService>();
    co_return co_await service->performHealthCheck(
        std::move(assetVariant), m_checkTypes, std::move(installData));
}

// Both references are used after suspension points, so the caller must keep the services alive
// until the task ends.
QCoro::Task<std::optional<AliasModel>> InstallWorkerMixin::findAliasModel(
    IAliasService& aliasService, IAliasRepository& aliasRepository, qint64 orrinAssetVariantId)
{
    std::optional<AliasModel> downloaded
        = co_await aliasService.getDownloadedOwnedAliasModel(orrinAssetVariantId);
    if (downloaded) {
        co_return downloaded;
    }
    co_return co_await aliasRepository.getAliasModelByAssetVariantId(orrinAssetVariantId);
}

InstallResult InstallWorkerMixin::mapToInstallResult(SRIHealthCheckResultState state)
{
    switch (state) {
    case SRIHealthCheckResultState::passed:
    case SRIHealthCheckResultState::passedWithWarning:
    // A warning, or an exception the check got past, still counts as installed.
    case SRIHealthCheckResultState::exceptionOccuredButCheckPassed:
        return InstallResult::installed;
    case SRIHealthCheckResultState::failed:
        return InstallResult::failed;
    case SRIHealthCheckResultState::exceptionOccuredAndCheckFailed:
        return InstallResult::internalError;
    case SRIHealthCheckResultState::unknown:
        break;
    }
    return InstallResult::unknown;
}

} // namespace sonorell
