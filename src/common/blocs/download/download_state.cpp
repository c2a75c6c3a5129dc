/*
 * Derives one overall phase from the list of download tasks and the confirmed and cancelled flags.
 * The phase is worked out anew at each call of phase() and never stored, so it cannot fall out of
 * step with the tasks. States are not altered in place: copyWith builds a new one, and the total
 * size and the required flag pass through it unchanged.
 */
#include "common/blocs/download/download_state.h"

#include "utils/bloc_observer/sonorell_bloc_observer.h"

#include <algorithm>

namespace sonorell {

QString toString(DownloadPhase phase)
{
    switch (phase) {
    case DownloadPhase::idle:
        return QStringLiteral("DownloadPhase.idle");
    case DownloadPhase::confirmation:
        return QStringLiteral("DownloadPhase.confirmation");
    case DownloadPhase::progress:
        return QStringLiteral("DownloadPhase.progress");
    case DownloadPhase::completed:
        return QStringLiteral("DownloadPhase.completed");
    case DownloadPhase::failed:
        return QStringLiteral("DownloadPhase.failed");
    }
    // Reached only by a value outside the enumerators; it yields a null string.
    return {};
}

DownloadState::DownloadState(QList<DownloadTask> tasks, qint64 totalSize, bool isRequired, bool confirmed,
    bool cancelled, bool background, std::source_location creator)
    : DownloadBaseState(kTypeName, creator)
    , m_tasks(std::move(tasks))
    , m_totalSize(totalSize)
    , m_isRequired(isRequired)
    , m_confirmed(confirmed)
    , m_cancelled(cancelled)
    , m_background(background)
{
}

// The order of the checks decides the result. With one task completed, one failed and one in
// progress the phase is progress; once the third completes, it becomes failed.
DownloadPhase DownloadState::phase() const
{
    if (m_tasks.isEmpty()) {
        return DownloadPhase::idle;
    }
    if (!m_confirmed) {
        return DownloadPhase::confirmation;
    }
    const auto ended = [](const DownloadTask& task) {
        return std::holds_alternative<DownloadCompleted>(task)
            || std::holds_alternative<DownloadFailed>(task);
    };
    const bool allEnded = std::all_of(m_tasks.cbegin(), m_tasks.cend(), ended);
    const bool anyFailed = std::any_of(m_tasks.cbegin(), m_tasks.cend(),
        [](const DownloadTask& task) { return std::holds_alternative<DownloadFailed>(task); });
    // A cancelled run skips this branch, so failures in it end as completed below.
    if (!m_cancelled && anyFailed && allEnded) {
        return DownloadPhase::failed;
    }
    const bool allStopped = std::all_of(m_tasks.cbegin(), m_tasks.cend(), [&ended](const DownloadTask& task) {
        return ended(task) || std::holds_alternative<DownloadCanceled>(task);
    });
    // Canceled tasks count as stopped only when the run's own flag is set: one completed and one
    // canceled task give completed with m_cancelled, but progress without it.
    if (allEnded || (m_cancelled && allStopped)) {
        return DownloadPhase::completed;
    }
    return DownloadPhase::progress;
}

const DownloadTask* DownloadState::taskOf(const DownloadCandidate* candidate) const
{
    for (const DownloadTask& task : m_tasks) {
        // Compares addresses, so an equal candidate in another object does not match. The returned
        // pointer leads into m_tasks and must not outlive this state.
        if (candidateOf(task).get() == candidate) {
            return &task;
        }
    }
    return nullptr;
}

DownloadState DownloadState::copyWith(std::optional<QList<DownloadTask>> tasks, std::optional<bool> confirmed,
    std::optional<bool> cancelled, std::optional<bool> background) const
{
    SonorellBlocObserver::addExcludedStateType(QString::fromLatin1(kTypeName));
    return DownloadState(tasks ? std::move(*tasks) : m_tasks, m_totalSize, m_isRequired,
        confirmed.value_or(m_confirmed), cancelled.value_or(m_cancelled), background.value_or(m_background));
}

QString DownloadState::toString() const
{
    return QStringLiteral("DownloadState(phase: %1, tasks: %2, totalSize: %3, isRequired: %4, confirmed: %5, "
                          "cancelled: %6, background: %7)")
        .arg(sonorell::toString(phase()))
        .arg(m_tasks.size())
        .arg(m_totalSize)
        .arg(m_isRequired)
        .arg(m_confirmed)
        .arg(m_cancelled)
        .arg(m_background);
}

} // namespace sonorell
