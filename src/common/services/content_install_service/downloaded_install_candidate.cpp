/*
 * Turns a finished download into an install candidate; task.candidate must be set, since the alias
 * and link are read through it.
 */
#include "common/services/content_install_service/downloaded_install_candidate.h"

#include "common/blocs/download/download_task.h"

namespace sonorell {

std::shared_ptr<DownloadedInstallCandidate> DownloadedInstallCandidate::fromDownloaded(
    const DownloadCompleted& task)
{
    return std::make_shared<DownloadedInstallCandidate>(
        task.candidate->alias(), task.candidate->downloadLink(), task.filePath);
}

} // namespace sonorell
