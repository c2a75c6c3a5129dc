/*
 * Turns the transfers of a download service into a sequence of published tasks. startDownload()
 * enters the hash as active, publishes a start at 0.0 and awaits the transfer, while onProgress()
 * passes on larger steps. publishEnd() then reports the end to the candidate and to the duplicates
 * that queued up under the same hash. Once no hash is active, downloadsEnded follows.
 */
#include "common/services/download/download_manager.h"

#include "common/services/download/i_download_service.h"

namespace sonorell {

DownloadManager::DownloadManager(std::shared_ptr<IDownloadService> downloadService, QObject* parent)
    : QObject(parent)
    , m_downloadService(std::move(downloadService))
{
}

void DownloadManager::abortTransfers()
{
    // The flag has to be set before the transfers end, or they would be published as failed.
    cancel();
    m_downloadService->abortTransfers();
}

template <typename Make>
void DownloadManager::publishEnd(const std::shared_ptr<DownloadCandidate>& candidate, Make make)
{
    const QString& hash = candidate->downloadLink().hash();
    // Taking the list removes it from the table, so the loop below runs on its own copy even if a
    // receiver changes the table.
    const QList<std::shared_ptr<DownloadCandidate>> waiting = m_waitingDuplicates.take(hash);
    Q_EMIT taskPublished(make(candidate));
    for (const std::shared_ptr<DownloadCandidate>& duplicate : waiting) {
        Q_EMIT taskPublished(make(duplicate));
    }
}

QCoro::Task<std::optional<DownloadResult>> DownloadManager::startDownload(
    std::shared_ptr<DownloadCandidate> candidate)
{
    m_isCancelled = false;
    const QString hash = candidate->downloadLink().hash();
    if (m_activeDownloads.contains(hash)) {
        m_waitingDuplicates[hash] << candidate;
        co_return std::nullopt;
    }
    m_activeDownloads.insert(hash, candidate);
    // A new transfer of this hash starts its progress from nothing, also after an earlier one.
    m_lastProgress.remove(hash);
    DownloadResult result;
    try {
        Q_EMIT taskPublished(DownloadInProgress { candidate, 0.0 });
        const IDownloadService::ProgressCallback progress
            = [this, candidate](double fraction) { onProgress(candidate, fraction); };
        auto download = m_downloadService->downloadAssetVariant(candidate, progress);
        result = co_await std::move(download);
        // Cancellation is checked before the file, so a transfer that finished after cancel() is
        // still published as canceled. The returned result keeps its path in that case.
        if (m_isCancelled) {
            publishEnd(candidate, [](const auto& c) -> DownloadTask { return DownloadCanceled { c }; });
        } else if (!result.filePath) {
            publishEnd(candidate, [](const auto& c) -> DownloadTask { return DownloadFailed { c }; });
        } else {
            const QString path = *result.filePath;
            publishEnd(candidate, [path](const auto& c) -> DownloadTask {
                return DownloadCompleted { c, path };
            });
        }
    } catch (...) {
        // Drops a path that may already be set, so that the caller also sees a failure.
        result = {};
        publishEnd(candidate, [](const auto& c) -> DownloadTask { return DownloadFailed { c }; });
    }
    m_activeDownloads.remove(hash);
    if (m_activeDownloads.isEmpty()) {
        Q_EMIT downloadsEnded();
    }
    co_return result;
}

void DownloadManager::onProgress(const std::shared_ptr<DownloadCandidate>& candidate, double fraction)
{
    const QString& hash = candidate->downloadLink().hash();
    const double last = m_lastProgress.value(hash, 0.0);
    // After a report at 0.500, 0.508 is held back and 0.512 is published. The end at exactly 1.0
    // passes even when the last step was smaller.
    if (fraction - last > 0.01 || fraction == 1.0) {
        m_lastProgress.insert(hash, fraction);
        Q_EMIT taskPublished(DownloadInProgress { candidate, fraction });
    }
}

} // namespace sonorell
