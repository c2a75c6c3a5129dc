#pragma once

#include "common/services/local_playback/i_command.h"
#include "utils/time/periodic_timer.h"
#include "utils/time/timeout_scheduler.h"

#include <QList>

#include <chrono>
#include <memory>

namespace sonorell {

// Runs the newest music command on a 50 ms tick; whatever arrives while a command runs or within
// one tick collapses to the last one. While more commands are tracked than musics may sound at
// once, the oldest is cut short and its stop awaited before the next command runs.
class MusicPlaybackCommandPipeline {
public:
    static constexpr const char* kTypeName = "MusicPlaybackCommandPipeline";
    static constexpr std::chrono::milliseconds kTickInterval { 50 };

    explicit MusicPlaybackCommandPipeline(
        int maximumMusic, ITimeoutScheduler& scheduler = defaultTimeoutScheduler());
    ~MusicPlaybackCommandPipeline();
    MusicPlaybackCommandPipeline(const MusicPlaybackCommandPipeline&) = delete;
    MusicPlaybackCommandPipeline& operator=(const MusicPlaybackCommandPipeline&) = delete;

    // Only queues: the timer is started by start().
    void add(std::shared_ptr<ICommand> command);
    void start();
    // Lets go of the run in progress, which still finishes its command, and stops the timer. The
    // next run starts only after that command ended.
    void stop();
    // Drops the waiting commands and cuts the tracked ones short, without waiting for them.
    void clear();
    // Drops the waiting commands and forgets the tracked ones like clear(), but leaves the musics
    // that play to the caller, who fades them out.
    void abandon();

    int maximumMusic() const { return m_maximumMusic; }
    bool isTimerActive() const { return m_timer.isActive(); }
    bool isRunning() const { return m_running; }
    qsizetype pendingCount() const { return m_pending.size(); }
    qsizetype activeCount() const { return m_active.size(); }

private:
    // One run, from its start to its end; the pipeline holds it as the handle while it owns it.
    struct Run {
        bool ended = false;
    };

    void tick();
    QCoro::Task<void> run(std::shared_ptr<Run> self);
    QCoro::Task<void> runSteps(std::weak_ptr<void> alive);
    // Clears the running flag and the handle only while they are still the run's own.
    void endRun(const std::shared_ptr<Run>& self);

    int m_maximumMusic;
    QList<std::shared_ptr<ICommand>> m_pending;
    QList<std::shared_ptr<ICommand>> m_active;
    bool m_running = false;
    std::shared_ptr<Run> m_operation;
    // The last run started, also after stop() let go of it, until it ended.
    std::shared_ptr<Run> m_lastRun;
    PeriodicTimer m_timer;
    // Gone with the pipeline: a run that resumes afterwards leaves it alone.
    std::shared_ptr<int> m_alive;
};

} // namespace sonorell
