/*
 * Turns the install queue's task list into what pages and logs need: one phase for the whole
 * queue, the task of one candidate, and readable texts. The phase is computed from the tasks and
 * the confirmation flag at each call, so it cannot drift from them. A change goes through
 * copyWith, which builds a new state and leaves the old one as it was.
 */
#include "common/blocs/install/install_state.h"

#include <algorithm>

namespace sonorell {

QString toString(const InstallTask& task)
{
    if (std::holds_alternative<InstallQueued>(task)) {
        return QStringLiteral("InstallQueued");
    }
    if (std::holds_alternative<InstallStarted>(task)) {
        return QStringLiteral("InstallStarted");
    }
    if (std::holds_alternative<InstallCompleted>(task)) {
        return QStringLiteral("InstallCompleted");
    }
    // Only a failed task is left here; a kind added to InstallTask without its own branch above
    // would make std::get throw. The error "disk full" gives "InstallFailed(disk full)".
    return QStringLiteral("InstallFailed(") + std::get<InstallFailed>(task).error + QLatin1Char(')');
}

QString toString(InstallPhase phase)
{
    switch (phase) {
    case InstallPhase::idle:
        return QStringLiteral("InstallPhase.idle");
    case InstallPhase::confirmation:
        return QStringLiteral("InstallPhase.confirmation");
    case InstallPhase::progress:
        return QStringLiteral("InstallPhase.progress");
    case InstallPhase::completed:
        return QStringLiteral("InstallPhase.completed");
    case InstallPhase::failed:
        return QStringLiteral("InstallPhase.failed");
    }
    // Reached only by a value outside the enumerators, which gives a null string.
    return {};
}

// An absent failed flag, universe or preset id keeps the old value, but an absent preset name
// clears it. The import count is carried over unchanged, so counting an ended import is left to
// the caller.
LocalInstallStatus LocalInstallStatus::copyWith(bool newInstalled, std::optional<QString> newPresetName,
    std::optional<bool> newFailed, std::optional<QString> newUniverse,
    std::optional<QString> newPresetId) const
{
    return LocalInstallStatus { newInstalled, newFailed.value_or(failed),
        newUniverse ? newUniverse : universe, std::move(newPresetName),
        newPresetId ? newPresetId : presetId, importCount };
}

InstallState::InstallState(QList<InstallTaskEntry> tasks, bool isConfirmed, LocalInstallStatus localInstall,
    std::source_location creator)
    : InstallBaseState(kTypeName, creator)
    , m_tasks(std::move(tasks))
    , m_isConfirmed(isConfirmed)
    , m_localInstall(std::move(localInstall))
{
}

// The order of the checks decides: confirmed tasks completed, failed and queued give progress, and
// only when the queued one has ended does the failure show as failed.
InstallPhase InstallState::phase() const
{
    const auto is = [this](auto predicate) {
        return std::any_of(m_tasks.cbegin(), m_tasks.cend(),
            [&predicate](const InstallTaskEntry& entry) { return predicate(entry.task); });
    };
    // Comes first, so that queued tasks the user has not confirmed do not count as progress.
    if (!m_tasks.isEmpty() && !m_isConfirmed) {
        return InstallPhase::confirmation;
    }
    if (is([](const InstallTask& task) {
            return std::holds_alternative<InstallQueued>(task)
                || std::holds_alternative<InstallStarted>(task);
        })) {
        return InstallPhase::progress;
    }
    if (is([](const InstallTask& task) { return std::holds_alternative<InstallFailed>(task); })) {
        return InstallPhase::failed;
    }
    // Every task has ended here; an empty queue counts as completed once confirmed.
    if (!m_tasks.isEmpty() || m_isConfirmed) {
        return InstallPhase::completed;
    }
    return InstallPhase::idle;
}

// Compares addresses, not contents. The result points into this state's list, so it must not be
// kept longer than the state; null means the candidate is not queued.
const InstallTask* InstallState::taskOf(const DownloadedInstallCandidate* candidate) const
{
    for (const InstallTaskEntry& entry : m_tasks) {
        if (entry.candidate.get() == candidate) {
            return &entry.task;
        }
    }
    return nullptr;
}

// An absent argument keeps the old part, while an empty list is a value and empties the queue. The
// new state records this place as its creator.
InstallState InstallState::copyWith(std::optional<QList<InstallTaskEntry>> tasks,
    std::optional<bool> isConfirmed, std::optional<LocalInstallStatus> localInstall) const
{
    return InstallState(tasks ? std::move(*tasks) : m_tasks, isConfirmed.value_or(m_isConfirmed),
        localInstall ? std::move(*localInstall) : m_localInstall);
}

QString InstallState::toString() const
{
    QStringList tasks;
    for (const InstallTaskEntry& entry : m_tasks) {
        // Qualified, because the member toString hides the free overloads.
        tasks << sonorell::toString(entry.task);
    }
    return QStringLiteral("InstallState(phase: ") + sonorell::toString(phase())
        + QStringLiteral(", confirmed: ") + (m_isConfirmed ? QStringLiteral("true") : QStringLiteral("false"))
        + QStringLiteral(", tasks: [") + tasks.join(QStringLiteral(", ")) + QStringLiteral("])");
}

} // namespace sonorell
