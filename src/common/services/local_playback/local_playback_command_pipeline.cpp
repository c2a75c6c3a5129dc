/*
 * Runs queued commands one at a time, driven by a timer that stops when the queue is empty and is
 * started again by add. Each tick starts a detached run, which first makes room among the active
 * selections, then takes one command, awaits it and reports its error. Two pieces of state keep
 * overlapping runs apart: m_running lets one run work at a time, and m_generation tells a
 * suspended run that the pipeline was cleared or destroyed while it waited.
 */
#include "common/services/local_playback/local_playback_command_pipeline.h"

#include "common/exception_handling/base_exception.h"
#include "common/services/local_playback/i_cancelable.h"
#include "common/utils/task_utils.h"
#include "common/utils/util.h"
#include "engine_binding/playback/kesa_page_playback.h"
#include "engine_binding/playback/wait_for_playback_state.h"
#include "utils/logger/logger.h"

namespace sonorell {

namespace {

constexpr qsizetype kInitialCapacity = 8;

bool isLocalPlaybackException(const std::exception_ptr& error)
{
    // The type behind an exception_ptr can only be found by rethrowing it. The pointer must not be
    // null.
    try {
        std::rethrow_exception(error);
    } catch (const LocalPlaybackException&) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

LocalPlaybackCommandPipeline::LocalPlaybackCommandPipeline(
    int maximumLocations, std::chrono::milliseconds longestTransition, ITimeoutScheduler& scheduler)
    : m_maximumLocations(maximumLocations)
    , m_stopWaitLimit(std::max(longestTransition, std::chrono::milliseconds(0)) + kStopReportMargin)
    , m_scheduler(scheduler)
    , m_timer(scheduler)
    , m_generation(std::make_shared<int>(0))
{
    m_queue.reserve(kInitialCapacity);
    m_active.reserve(kInitialCapacity);
    start();
}

LocalPlaybackCommandPipeline::~LocalPlaybackCommandPipeline() = default;

void LocalPlaybackCommandPipeline::add(std::shared_ptr<ICommand> command)
{
    m_queue.append(std::move(command));
    if (!m_timer.isActive()) {
        start();
    }
}

void LocalPlaybackCommandPipeline::start()
{
    // Cancelling first means there is one running timer, even when start is called twice.
    m_timer.cancel();
    m_timer.start(kTickInterval, [this] { tick(); });
}

void LocalPlaybackCommandPipeline::tick()
{
    if (m_queue.isEmpty()) {
        m_timer.cancel();
        return;
    }
    startDetached(run());
}

QCoro::Task<void> LocalPlaybackCommandPipeline::run()
{
    // Ticks go on while a command waits, so a run that finds another at work leaves at once; the
    // queue is looked at again on a later tick.
    if (m_running) {
        co_return;
    }
    m_running = true;
    // Held weakly, so it expires when clear replaces the counter or the destructor drops it. After
    // each wait it has to be checked before a member is touched, as the pipeline may be gone.
    const std::weak_ptr<void> generation = m_generation;

    const bool current = co_await releaseOldestSelection(generation);
    if (!current) {
        co_return;
    }
    // The tick saw a filled queue, but that was before the wait above, and takeFirst needs at
    // least one entry.
    if (m_queue.isEmpty()) {
        m_running = false;
        co_return;
    }

    const std::shared_ptr<ICommand> command = m_queue.takeFirst();
    // Tracked before it runs, so that clear can find and cancel it while execute is still waiting.
    if (auto selection = std::dynamic_pointer_cast<LocalSelection>(command)) {
        m_active.append(std::move(selection));
    }
    std::exception_ptr error;
    try {
        co_await command->execute();
    } catch (...) {
        error = std::current_exception();
    }
    if (generation.expired()) {
        // Cleared or destroyed while the command ran: its error and the flag belong to the past.
        co_return;
    }
    if (error) {
        report(error);
    }
    m_running = false;
}

void LocalPlaybackCommandPipeline::releaseOvertakenSelections()
{
    // Newest first: the newest selection of a playback stays and tracks its fade from now on.
    QList<const KesaPagePlayback*> held;
    // With selections of playbacks A, B, A, the walk keeps the last A and B and removes the first
    // A. Going backwards also keeps the indexes still to be visited valid after a removal. Entries
    // without a playback stay.
    for (qsizetype i = m_active.size() - 1; i >= 0; --i) {
        const KesaPagePlayback* playback = m_active[i]->currentPlayback().get();
        if (playback == nullptr) {
            continue;
        }
        if (held.contains(playback)) {
            m_active.removeAt(i);
        } else {
            held.append(playback);
        }
    }
}

QCoro::Task<bool> LocalPlaybackCommandPipeline::releaseOldestSelection(std::weak_ptr<void> generation)
{
    // Going back and forth between two locations must not count each tap as a location of its own.
    releaseOvertakenSelections();
    // With a limit of 2 and three active selections, the oldest is waited for and removed; the
    // next selection command then makes it three again.
    if (m_active.size() <= m_maximumLocations) {
        co_return true;
    }
    const std::shared_ptr<LocalSelection> oldest = m_active.first();
    const std::shared_ptr<KesaPagePlayback> playback = oldest->currentPlayback();
    // A playback that a newer command selected again goes on sounding: waiting for its stop would
    // hold every later command back.
    if (playback && !oldest->isStopped() && !playback->selected()) {
        const bool stopped = co_await waitForPlaybackState(
            *playback, KesaPlaybackState::stopped, m_stopWaitLimit, &m_scheduler);
        if (generation.expired()) {
            co_return false;
        }
        // Running out of time is not an error: the selection is dropped below either way, so one
        // playback that keeps sounding cannot block the queue for good.
        if (!stopped && playback->isValid()) {
            Logger().warning(LogModule::local,
                QStringLiteral("Playback ") + QString::number(playback->handle()) + QStringLiteral(" of ")
                    + oldest->toString() + QStringLiteral(" did not stop within ")
                    + QString::number(m_stopWaitLimit.count())
                    + QStringLiteral(" ms; no longer waited for."));
        }
    }
    m_active.removeOne(oldest);
    co_return true;
}

void LocalPlaybackCommandPipeline::report(std::exception_ptr error)
{
    if (isLocalPlaybackException(error)) {
        try {
            std::rethrow_exception(error);
        } catch (const LocalPlaybackException& exception) {
            m_exceptionStreamController.add(exception);
        }
    } else {
        // The stream carries one exception type only, so other errors are wrapped with the
        // pipeline's own name as description.
        m_exceptionStreamController.add(
            LocalPlaybackException(error, QString::fromLatin1(kTypeName) + QStringLiteral(": ")));
    }
    Logger().when(Util::currentStackText()).error(LogModule::local, errorText(error));
}

void LocalPlaybackCommandPipeline::clear()
{
    m_timer.cancel();
    m_queue.clear();
    // Runs still waiting must not touch what comes after the clear.
    m_generation = std::make_shared<int>(0);
    // The list is emptied before the loop, which works on its own copy and keeps the selections
    // alive while they are cancelled.
    const QList<std::shared_ptr<LocalSelection>> active = std::exchange(m_active, {});
    for (const std::shared_ptr<LocalSelection>& selection : active) {
        if (auto* cancelable = dynamic_cast<ICancelable*>(selection.get())) {
            try {
                cancelable->cancel();
            } catch (...) {
                // Cancelled before by someone else; the others must still be cut short.
                report(std::current_exception());
            }
        }
    }
    // The cleared run no longer resets this flag itself, because it returns on its expired
    // generation; without this line no later command would run.
    m_running = false;
}

void LocalPlaybackCommandPipeline::dispose()
{
    m_exceptionStreamController.close();
    clear();
}

KesaEventStream<LocalPlaybackException> LocalPlaybackCommandPipeline::exceptionStream() const
{
    return m_exceptionStreamController.stream();
}

} // namespace sonorell
