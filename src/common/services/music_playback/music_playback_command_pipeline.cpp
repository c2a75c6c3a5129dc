/*
 * Starts at most one run at a time from a timer tick: a run first makes room by cancelling the
 * oldest tracked music, then executes the newest waiting command. m_operation marks the run the
 * pipeline owns, while m_lastRun still points to it after stop() and so holds back the next one. A
 * run may outlive the pipeline, so it checks m_alive before touching members after a suspension.
 */
#include "common/services/music_playback/music_playback_command_pipeline.h"

#include "common/exception_handling/exception_handler.h"
#include "common/services/music_playback/music_commands.h"
#include "common/utils/task_utils.h"

#include <utility>

namespace sonorell {

namespace {

constexpr qsizetype kInitialCapacity = 8;

// Keeps the command alive until its cancellation ended; nobody else may hold it by then.
QCoro::Task<void> cancelCommand(std::shared_ptr<music_commands::MusicSelection> command)
{
    QCoro::Task<void> cancelling = command->cancel();
    co_await std::move(cancelling);
}

} // namespace

MusicPlaybackCommandPipeline::MusicPlaybackCommandPipeline(int maximumMusic, ITimeoutScheduler& scheduler)
    : m_maximumMusic(maximumMusic)
    , m_timer(scheduler)
    , m_alive(std::make_shared<int>(0))
{
    m_pending.reserve(kInitialCapacity);
    m_active.reserve(kInitialCapacity);
    // The timer runs from construction on; start() is needed again only after stop().
    start();
}

MusicPlaybackCommandPipeline::~MusicPlaybackCommandPipeline() = default;

void MusicPlaybackCommandPipeline::add(std::shared_ptr<ICommand> command)
{
    m_pending.append(std::move(command));
}

void MusicPlaybackCommandPipeline::start()
{
    m_timer.cancel();
    m_timer.start(kTickInterval, [this] { tick(); });
}

void MusicPlaybackCommandPipeline::stop()
{
    // m_lastRun, the queue and the tracked commands stay, so waiting commands run after the next
    // start().
    m_operation.reset();
    m_running = false;
    m_timer.cancel();
}

void MusicPlaybackCommandPipeline::clear()
{
    m_pending.clear();
    // A command still executing is in this list too, since runSteps() appends it before execute().
    const QList<std::shared_ptr<ICommand>> active = std::exchange(m_active, {});
    for (const std::shared_ptr<ICommand>& command : active) {
        if (auto music = std::dynamic_pointer_cast<music_commands::MusicSelection>(command)) {
            startDetached(cancelCommand(std::move(music)));
        }
    }
}

void MusicPlaybackCommandPipeline::abandon()
{
    m_pending.clear();
    const QList<std::shared_ptr<ICommand>> active = std::exchange(m_active, {});
    for (const std::shared_ptr<ICommand>& command : active) {
        if (auto music = std::dynamic_pointer_cast<music_commands::MusicSelection>(command)) {
            music->abandon();
        }
    }
}

void MusicPlaybackCommandPipeline::tick()
{
    // A run that stop() let go of still finishes its command; the next one waits for that, so
    // that two commands never select at the same time.
    if (m_pending.isEmpty() || m_operation || (m_lastRun && !m_lastRun->ended)) {
        return;
    }
    auto self = std::make_shared<Run>();
    // Set before the run begins: QCoro tasks start at once, so a run that never suspends ends
    // inside startDetached(), and endRun() must find its handle to clear it.
    m_operation = self;
    m_lastRun = self;
    startDetached(run(std::move(self)));
}

QCoro::Task<void> MusicPlaybackCommandPipeline::run(std::shared_ptr<Run> self)
{
    const std::weak_ptr<void> alive = m_alive;
    QCoro::Task<void> steps = runSteps(alive);
    co_await std::move(steps);
    // Written to the shared Run, not to the pipeline, which may be gone; tick() starts nothing new
    // until it is true.
    self->ended = true;
    if (!alive.expired()) {
        endRun(self);
    }
}

QCoro::Task<void> MusicPlaybackCommandPipeline::runSteps(std::weak_ptr<void> alive)
{
    if (m_running) {
        co_return;
    }
    m_running = true;
    std::exception_ptr error;
    try {
        // With m_maximumMusic 1, two commands run unhindered; the third finds 2 > 1, cancels the
        // first and leaves two tracked again.
        if (m_active.size() > m_maximumMusic) {
            const std::shared_ptr<ICommand> oldest = m_active.first();
            if (auto music = std::dynamic_pointer_cast<music_commands::MusicSelection>(oldest)) {
                QCoro::Task<void> cancelling = music->cancel();
                co_await std::move(cancelling);
                if (alive.expired()) {
                    co_return;
                }
                // clear() or abandon() may have emptied both lists during the wait, hence the
                // removal by value and the check below, which keeps takeLast() off an empty list.
                m_active.removeOne(oldest);
            }
        }
        if (m_pending.isEmpty()) {
            co_return;
        }
        // Only the newest request counts; the ones it overtook never run.
        const std::shared_ptr<ICommand> command = m_pending.takeLast();
        m_pending.clear();
        m_active.append(command);
        QCoro::Task<void> executing = command->execute();
        co_await std::move(executing);
    } catch (...) {
        // Kept from leaving runSteps(), because run() would then never mark itself ended and
        // tick() would start no further run.
        error = std::current_exception();
    }
    if (error) {
        SRExceptionHandler::instance().reportError(error);
    }
}

void MusicPlaybackCommandPipeline::endRun(const std::shared_ptr<Run>& self)
{
    // After stop() the handle is gone and the flag already cleared, so the run has nothing left to
    // reset.
    if (m_operation != self) {
        return;
    }
    m_operation.reset();
    m_running = false;
}

} // namespace sonorell
