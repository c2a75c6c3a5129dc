#pragma once

#include "common/services/local_playback/i_local_playback_command_pipeline.h"
#include "common/services/local_playback/local_selection.h"
#include "utils/time/periodic_timer.h"
#include "utils/time/timeout_scheduler.h"

#include <QList>

#include <chrono>
#include <memory>

namespace sonorell {

// The location commands in the order they came, one at a time on a 50 ms tick. While more
// selections are tracked than locations may sound at once, the next command waits until the oldest
// selection's playback has stopped. A playback selected again is tracked by its newest selection
// alone, so it counts once.
class LocalPlaybackCommandPipeline : public ILocalPlaybackCommandPipeline {
public:
    static constexpr const char* kTypeName = "LocalPlaybackCommandPipeline";
    static constexpr std::chrono::milliseconds kTickInterval { 50 };
    // Beyond the longest transition, for the engine to report the end of a fade.
    static constexpr std::chrono::milliseconds kStopReportMargin { 2000 };

    // `longestTransition` is the longest fade a command may be given (the indecisive transition
    // time): a tracked playback that takes longer than that to stop is given up.
    LocalPlaybackCommandPipeline(int maximumLocations, std::chrono::milliseconds longestTransition,
        ITimeoutScheduler& scheduler = defaultTimeoutScheduler());
    ~LocalPlaybackCommandPipeline() override;
    LocalPlaybackCommandPipeline(const LocalPlaybackCommandPipeline&) = delete;
    LocalPlaybackCommandPipeline& operator=(const LocalPlaybackCommandPipeline&) = delete;

    void add(std::shared_ptr<ICommand> command) override;
    void start() override;
    void clear() override;
    void dispose() override;
    KesaEventStream<LocalPlaybackException> exceptionStream() const override;

    int maximumLocations() const { return m_maximumLocations; }
    bool isTimerActive() const { return m_timer.isActive(); }
    bool isRunning() const { return m_running; }
    qsizetype queuedCount() const { return m_queue.size(); }
    qsizetype activeCount() const { return m_active.size(); }

private:
    void tick();
    QCoro::Task<void> run();
    // Step 2 of a run: false when the pipeline was cleared or destroyed meanwhile.
    QCoro::Task<bool> releaseOldestSelection(std::weak_ptr<void> generation);
    // Drops, without waiting, every tracked selection whose playback a newer one holds again.
    void releaseOvertakenSelections();
    void report(std::exception_ptr error);

    int m_maximumLocations;
    std::chrono::milliseconds m_stopWaitLimit;
    ITimeoutScheduler& m_scheduler;
    QList<std::shared_ptr<ICommand>> m_queue;
    QList<std::shared_ptr<LocalSelection>> m_active;
    bool m_running = false;
    PeriodicTimer m_timer;
    KesaEventStreamController<LocalPlaybackException> m_exceptionStreamController;
    // Replaced by clear() and gone with the pipeline: a run that resumes after either leaves the
    // pipeline's state alone.
    std::shared_ptr<int> m_generation;
};

} // namespace sonorell
