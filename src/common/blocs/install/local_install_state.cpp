/*
 * Derives everything the private install queue shows from one list of candidate and task pairs.
 * The phase is computed from the tasks on each call and never stored, so it cannot disagree with
 * them. A change is made by building a new state from a new list.
 */
#include "common/blocs/install/local_install_state.h"

#include <algorithm>

namespace sonorell {

// The three checks leave LocalInstallFailed as the only alternative for the final std::get. A new
// alternative in the variant needs its own check before that line, or std::get throws
// std::bad_variant_access.
QString toString(const LocalInstallTask& task)
{
    if (std::holds_alternative<LocalInstallQueued>(task)) {
        return QStringLiteral("LocalInstallQueued");
    }
    if (std::holds_alternative<LocalInstallStarted>(task)) {
        return QStringLiteral("LocalInstallStarted");
    }
    if (std::holds_alternative<LocalInstallCompleted>(task)) {
        return QStringLiteral("LocalInstallCompleted");
    }
    return QStringLiteral("LocalInstallFailed(") + std::get<LocalInstallFailed>(task).error
        + QLatin1Char(')');
}

LocalInstallState::LocalInstallState(QList<LocalInstallTaskEntry> tasks, std::source_location creator)
    : SRBaseState(QStringLiteral("Bloc:LocalInstallBloc"), kTypeName, creator)
    , m_tasks(std::move(tasks))
{
}

// Unfinished work outranks a failure: tasks of failed and queued give progress, and failed and
// completed give failed once nothing is waiting.
InstallPhase LocalInstallState::phase() const
{
    const auto any = [this](auto predicate) {
        return std::any_of(m_tasks.cbegin(), m_tasks.cend(),
            [&predicate](const LocalInstallTaskEntry& entry) { return predicate(entry.task); });
    };
    if (any([](const LocalInstallTask& task) {
            return std::holds_alternative<LocalInstallQueued>(task)
                || std::holds_alternative<LocalInstallStarted>(task);
        })) {
        return InstallPhase::progress;
    }
    if (any([](const LocalInstallTask& task) { return std::holds_alternative<LocalInstallFailed>(task); })) {
        return InstallPhase::failed;
    }
    // Every task has ended here.
    return m_tasks.isEmpty() ? InstallPhase::idle : InstallPhase::completed;
}

// Compares addresses, so a second candidate object with equal content is not found. The returned
// pointer refers into this state's list and must not outlive the state.
const LocalInstallTask* LocalInstallState::taskOf(const LocalCandidate* candidate) const
{
    for (const LocalInstallTaskEntry& entry : m_tasks) {
        if (entry.candidate.get() == candidate) {
            return &entry.task;
        }
    }
    return nullptr;
}

// The new state's creator is this line, because the default location is evaluated here.
LocalInstallState LocalInstallState::copyWith(QList<LocalInstallTaskEntry> tasks) const
{
    return LocalInstallState(std::move(tasks));
}

QString LocalInstallState::toString() const
{
    QStringList tasks;
    for (const LocalInstallTaskEntry& entry : m_tasks) {
        // The namespace is spelled out because the member toString hides the free function.
        tasks << sonorell::toString(entry.task);
    }
    return QStringLiteral("LocalInstallState(phase: ") + sonorell::toString(phase())
        + QStringLiteral(", tasks: [") + tasks.join(QStringLiteral(", ")) + QStringLiteral("])");
}

} // namespace sonorell
