/*
 * Turns a playback's state stream into one awaitable yes or no. The stream's callbacks and the
 * optional time-out all end in one shared record; whichever comes first settles it, drops the
 * other sources and posts the resumption of the waiting coroutine, which then returns the recorded
 * result.
 */
#include "engine_binding/playback/wait_for_playback_state.h"

#include "engine_binding/playback/kesa_playback.h"

#include <coroutine>
#include <memory>
#include <utility>

namespace sonorell {

namespace {

struct PlaybackStateWait {
    bool reached = false;
    bool finished = false;
    std::coroutine_handle<> waiter;
    KesaStreamSubscription subscription;
    std::shared_ptr<void> timeout;

    void finish(bool value)
    {
        // The first result wins: a time-out that fires after the state was reached changes
        // nothing.
        if (finished) {
            return;
        }
        finished = true;
        reached = value;
        subscription.cancel();
        timeout.reset();
        // Empty when the wait ends before the coroutine suspends; await_ready then sees
        // `finished`, and nothing needs resuming.
        if (const std::coroutine_handle<> handle = std::exchange(waiter, {})) {
            // Never resume inside a delivery: the stream is still walking its listeners.
            detail::kesaStreamPost([handle] { handle.resume(); });
        }
    }
};

// Owns nothing: the waiting coroutine's frame owns the wait.
struct PlaybackStateWaitAwaiter {
    PlaybackStateWait* wait;
    bool await_ready() const noexcept { return wait->finished; }
    void await_suspend(std::coroutine_handle<> handle) noexcept { wait->waiter = handle; }
    bool await_resume() const noexcept { return wait->reached; }
};

} // namespace

QCoro::Task<bool> waitForPlaybackState(const KesaPlayback& playback, KesaPlaybackState state,
    std::optional<std::chrono::milliseconds> timeout, ITimeoutScheduler* scheduler)
{
    auto wait = std::make_shared<PlaybackStateWait>();
    // The record owns the subscription and the time-out these callbacks belong to, so a strong
    // pointer in them could keep it alive through itself. With a weak one, a callback that comes
    // after the coroutine's frame is gone does nothing.
    const std::weak_ptr<PlaybackStateWait> weak = wait;
    const auto finishWith = [weak](bool value) {
        if (const auto current = weak.lock()) {
            current->finish(value);
        }
    };
    wait->subscription = playback.stateChanges().listen(
        [finishWith, state](const KesaPlaybackState& reported) {
            if (reported == state) {
                finishWith(true);
            }
        },
        [finishWith] { finishWith(false); });
    if (timeout.has_value()) {
        ITimeoutScheduler& timeouts = scheduler != nullptr ? *scheduler : defaultTimeoutScheduler();
        wait->timeout = timeouts.schedule(*timeout, [finishWith] { finishWith(false); });
    }
    const bool reached = co_await PlaybackStateWaitAwaiter { wait.get() };
    co_return reached;
}

} // namespace sonorell
