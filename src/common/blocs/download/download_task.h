#pragma once

#include "common/services/download/download_candidate.h"

#include <QString>

#include <memory>
#include <variant>

namespace sonorell {

// Planned, not started.
struct DownloadQueued {
    std::shared_ptr<DownloadCandidate> candidate;
};
// Running; progress is a fraction, 0.0 at the start.
struct DownloadInProgress {
    std::shared_ptr<DownloadCandidate> candidate;
    double progress = 0.0;
};
// The package lies at filePath.
struct DownloadCompleted {
    std::shared_ptr<DownloadCandidate> candidate;
    QString filePath;
};
struct DownloadFailed {
    std::shared_ptr<DownloadCandidate> candidate;
};
// Stopped by the user's cancel.
struct DownloadCanceled {
    std::shared_ptr<DownloadCandidate> candidate;
};

// The state of one candidate's download.
using DownloadTask
    = std::variant<DownloadQueued, DownloadInProgress, DownloadCompleted, DownloadFailed, DownloadCanceled>;

inline const std::shared_ptr<DownloadCandidate>& candidateOf(const DownloadTask& task)
{
    return std::visit(
        [](const auto& kind) -> const std::shared_ptr<DownloadCandidate>& { return kind.candidate; }, task);
}

// "DownloadInProgress(<production code>, 0.25)" and the like, for logs.
QString toString(const DownloadTask& task);

} // namespace sonorell
