#pragma once

#include "utils/async_mutex.h"

#include <QList>

#include <memory>
#include <optional>
#include <variant>

#include <qcoro/qcorotask.h>

// What the two install queues do alike with their task lists and their shared install lock: the
// application's queue (InstallTaskEntry) and the private one (LocalInstallTaskEntry), whose tasks
// are a variant of their own queued, started, completed and failed kinds.
namespace sonorell::installtasks {

// The install lock, held until this goes; the lock is kept alive with it.
struct HeldLock {
    std::shared_ptr<AsyncMutex> mutex;
    // Released before the lock goes; on the heap since a task's result must be assignable.
    std::unique_ptr<AsyncMutex::Guard> guard;
};

// Waits for the install lock in arrival order; none when the holder closed meanwhile.
template <typename Emit>
QCoro::Task<std::optional<HeldLock>> lockWhileOpen(std::shared_ptr<AsyncMutex> lock, const Emit& emit)
{
    auto guard = std::make_unique<AsyncMutex::Guard>(co_await lock->lock());
    if (emit.isClosed()) {
        co_return std::nullopt;
    }
    co_return HeldLock { std::move(lock), std::move(guard) };
}

// A queued task for each candidate, in order.
template <typename Queued, typename Entry, typename Candidates>
QList<Entry> queuedTasks(const Candidates& candidates)
{
    QList<Entry> tasks;
    for (const auto& candidate : candidates) {
        tasks << Entry { candidate, Queued {} };
    }
    return tasks;
}

// The candidates whose task is queued, in order.
template <typename Queued, typename Entry>
QList<decltype(Entry::candidate)> queuedCandidates(const QList<Entry>& tasks)
{
    QList<decltype(Entry::candidate)> queued;
    for (const Entry& entry : tasks) {
        if (std::holds_alternative<Queued>(entry.task)) {
            queued << entry.candidate;
        }
    }
    return queued;
}

// Queues every failed task again; whether there was one.
template <typename Failed, typename Queued, typename Entry> bool requeueFailed(QList<Entry>& tasks)
{
    bool requeued = false;
    for (Entry& entry : tasks) {
        if (std::holds_alternative<Failed>(entry.task)) {
            entry.task = Queued {};
            requeued = true;
        }
    }
    return requeued;
}

// Drops every failed task.
template <typename Failed, typename Entry> void dropFailed(QList<Entry>& tasks)
{
    tasks.removeIf([](const Entry& entry) { return std::holds_alternative<Failed>(entry.task); });
}

// The tasks with the candidate's replaced.
template <typename Entry, typename Candidate, typename Task>
QList<Entry> withTask(QList<Entry> tasks, const Candidate& candidate, const Task& task)
{
    for (Entry& entry : tasks) {
        if (entry.candidate == candidate) {
            entry.task = task;
        }
    }
    return tasks;
}

} // namespace sonorell::installtasks
