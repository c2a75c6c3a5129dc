#pragma once

#include "common/blocs/download/download_task.h"
#include "common/services/download/download_result.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace sonorell {

class IDownloadService;

// Runs single package downloads: one transfer per package hash at a time, whose result goes to
// every candidate that asked for that hash meanwhile; progress is thinned to steps of more than
// a hundredth. Every change of a download is published as a task.
class DownloadManager : public QObject {
    Q_OBJECT

public:
    static constexpr const char* kTypeName = "DownloadManager";

    explicit DownloadManager(std::shared_ptr<IDownloadService> downloadService, QObject* parent = nullptr);

    // None for a candidate whose hash is already being downloaded: it gets that download's end.
    QCoro::Task<std::optional<DownloadResult>> startDownload(std::shared_ptr<DownloadCandidate> candidate);
    void reset() { m_isCancelled = false; }
    // Transfers that are running go on to their end and then publish their downloads as canceled.
    void cancel() { m_isCancelled = true; }
    // Cancels and ends the transfers running now, for a holder that is going away: a transfer
    // left waiting for its host would keep the download side and its network connection alive.
    void abortTransfers();
    bool isCancelled() const { return m_isCancelled; }

    const QHash<QString, std::shared_ptr<DownloadCandidate>>& activeDownloads() const
    {
        return m_activeDownloads;
    }
    const QHash<QString, QList<std::shared_ptr<DownloadCandidate>>>& waitingDuplicates() const
    {
        return m_waitingDuplicates;
    }
    const QHash<QString, double>& lastProgress() const { return m_lastProgress; }

Q_SIGNALS:
    // Every change of a download, in order.
    void taskPublished(const sonorell::DownloadTask& task);
    // The last running download has ended, its end published.
    void downloadsEnded();

private:
    void onProgress(const std::shared_ptr<DownloadCandidate>& candidate, double fraction);
    // The candidate's and its waiting duplicates' end, each made by `make`.
    template <typename Make> void publishEnd(const std::shared_ptr<DownloadCandidate>& candidate, Make make);

    std::shared_ptr<IDownloadService> m_downloadService;
    bool m_isCancelled = false;
    QHash<QString, std::shared_ptr<DownloadCandidate>> m_activeDownloads;
    QHash<QString, QList<std::shared_ptr<DownloadCandidate>>> m_waitingDuplicates;
    QHash<QString, double> m_lastProgress;
};

} // namespace sonorell
