/*
 * Stands in for the install queue by answering its events with state changes alone. Added
 * candidates become queued tasks; a start event, sent by the test or by the queue itself, takes
 * them one after another through started to completed or failed. Skip, retry and finish then work
 * on the resulting task list. The list lives in the bloc's state, and the public members either
 * steer the outcome or record what happened, so `failing` and `onInstall` have to be set before
 * the packages they concern are run.
 */
#pragma once

#include "common/blocs/download/download_bloc.h"
#include "common/blocs/install/install_queue.h"
#include "utils/bloc/next_turn.h"

#include <QSet>
#include <QStringList>

#include <functional>

namespace sonorell::tests {

// An install queue that keeps the real queue's bookkeeping and phase rule but installs nothing:
// each package takes one turn of the event loop and ends installed, unless the test named its
// alias production code as failing. Records what it was asked.
class ScriptedInstallQueue final : public InstallQueue {
public:
    static constexpr const char* kTypeName = "InstallBloc";

    ScriptedInstallQueue()
        : InstallQueue(kTypeName, InstallState())
    {
        on<AddInstallCandidatesEvent>(
            [this](const AddInstallCandidatesEvent& event, Emit& emit) -> QCoro::Task<void> {
                added << event.candidates;
                startFlags << event.startImmediately;
                QList<InstallTaskEntry> tasks;
                for (const auto& candidate : event.candidates) {
                    tasks << InstallTaskEntry { candidate, InstallQueued {} };
                }
                emit(state().copyWith(std::move(tasks), event.startImmediately));
                // Starting goes through an event of its own, so an immediate start, a later one
                // and a retry share one handler. Without the flag the tasks stay queued until a
                // start event comes.
                if (event.startImmediately) {
                    add(StartInstallationEvent());
                }
                co_return;
            });
        on<StartInstallationEvent>([this](const StartInstallationEvent&, Emit& emit) -> QCoro::Task<void> {
            // The run works on this snapshot: a task queued while it is under way is not part of
            // it and needs another start event.
            DownloadedInstallCandidates queued;
            for (const InstallTaskEntry& entry : state().tasks()) {
                if (std::holds_alternative<InstallQueued>(entry.task)) {
                    queued << entry.candidate;
                }
            }
            if (queued.isEmpty()) {
                co_return;
            }
            // Reached unconfirmed when the candidates were added without an immediate start.
            if (!state().isConfirmed()) {
                emit(state().copyWith(std::nullopt, true));
            }
            for (const auto& candidate : std::as_const(queued)) {
                setTask(emit, candidate, InstallStarted {});
                auto turn = emit.guard(done());
                co_await std::move(turn);
                // Runs for packages that are going to fail too, since the outcome is decided only
                // afterwards.
                if (onInstall) {
                    auto installing = emit.guard(onInstall(*candidate));
                    co_await std::move(installing);
                }
                // A candidate without an alias model gets an empty code, so naming a production
                // code in `failing` does not touch it.
                const QString code
                    = candidate->aliasModel ? candidate->aliasModel->aliasProductionCode() : QString();
                installedFiles << candidate->filePath;
                if (failing.contains(code)) {
                    // The candidate is shared, so its holders see the result as well. It is
                    // written before the state goes out, so listeners to that state already find
                    // it.
                    candidate->result = InstallResult::failed;
                    setTask(emit, candidate, InstallFailed { displayText(InstallResult::failed) });
                } else {
                    candidate->result = InstallResult::installed;
                    setTask(emit, candidate, InstallCompleted {});
                }
            }
        });
        on<SkipInstallationsEvent>([this](const SkipInstallationsEvent&, Emit& emit) -> QCoro::Task<void> {
            QList<InstallTaskEntry> tasks = state().tasks();
            // Only failed tasks go; queued and completed ones stay in the list.
            tasks.removeIf([](const InstallTaskEntry& entry) {
                return std::holds_alternative<InstallFailed>(entry.task);
            });
            emit(state().copyWith(std::move(tasks)));
            co_return;
        });
        on<RetryInstallationsEvent>([this](const RetryInstallationsEvent&, Emit& emit) -> QCoro::Task<void> {
            QList<InstallTaskEntry> tasks = state().tasks();
            bool requeued = false;
            for (InstallTaskEntry& entry : tasks) {
                if (std::holds_alternative<InstallFailed>(entry.task)) {
                    // The package runs again under the same rule, so it fails again unless the
                    // test has taken its code out of `failing`.
                    entry.task = InstallQueued {};
                    requeued = true;
                }
            }
            emit(state().copyWith(std::move(tasks)));
            if (requeued) {
                add(StartInstallationEvent());
            }
            co_return;
        });
        on<FinishInstallationEvent>([this](const FinishInstallationEvent&, Emit& emit) -> QCoro::Task<void> {
            ++finishes;
            emit(state().copyWith(QList<InstallTaskEntry> {}, false));
            co_return;
        });
        on<UserPresetInstallationEvent>(
            [](const UserPresetInstallationEvent&, Emit&) -> QCoro::Task<void> { co_return; });
        on<SharedPresetInstallationEvent>(
            [](const SharedPresetInstallationEvent&, Emit&) -> QCoro::Task<void> { co_return; });
    }
    // Closes while the members are still alive, because the handlers capture `this` and use them.
    ~ScriptedInstallQueue() override { close(); }

    // Runs for every package before it ends, for what a test wants its install to leave behind.
    std::function<QCoro::Task<void>(const DownloadedInstallCandidate&)> onInstall;
    // Alias production codes whose packages fail to install.
    QSet<QString> failing;
    // One entry for each add event, in step with `startFlags`: added[1] was asked for with
    // startFlags[1].
    QList<DownloadedInstallCandidates> added;
    QList<bool> startFlags;
    // Every package that was run, failed ones included, so a file that fails and is retried
    // appears twice.
    QStringList installedFiles;
    int finishes = 0;

private:
    // Has nothing to wait for itself; it only gives the emitter's guard a task to wrap.
    static QCoro::Task<bool> done() { co_return true; }

    void setTask(Emit& emit, const std::shared_ptr<DownloadedInstallCandidate>& candidate, InstallTask task)
    {
        // Starts from the current state, not from a list kept by the run, so changes made between
        // two steps survive. Entries match by candidate pointer; if none does, the list goes out
        // unchanged.
        QList<InstallTaskEntry> tasks = state().tasks();
        for (InstallTaskEntry& entry : tasks) {
            if (entry.candidate == candidate) {
                entry.task = task;
            }
        }
        emit(state().copyWith(std::move(tasks)));
    }
};

} // namespace sonorell::tests
