#include "utils/time/delay.h"

#include <coroutine>
#include <memory>

namespace sonorell {

namespace {

// Holds no ownership: the timer handle lives in the waiting coroutine's frame, so that it goes
// with the frame.
struct DelayAwaiter {
    ITimeoutScheduler* scheduler;
    std::chrono::milliseconds duration;
    std::shared_ptr<void>* timer;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        *timer = scheduler->schedule(duration, [handle] { handle.resume(); });
    }
    void await_resume() const noexcept { }
};

} // namespace

QCoro::Task<void> delay(ITimeoutScheduler& scheduler, std::chrono::milliseconds duration)
{
    std::shared_ptr<void> timer;
    co_await DelayAwaiter { &scheduler, duration, &timer };
}

} // namespace sonorell
