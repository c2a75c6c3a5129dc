#include "common/services/local_playback/completion_signal.h"

#include <QTimer>

#include <coroutine>
#include <functional>
#include <utility>

namespace sonorell {

struct CompletionSignal::State {
    bool fired = false;
    // The resumption of the one running wait; cleared once it was used.
    std::function<void()> wake;
};

CompletionSignal::CompletionSignal()
    : m_state(std::make_shared<State>())
{
}

bool CompletionSignal::fire()
{
    if (m_state->fired) {
        return false;
    }
    m_state->fired = true;
    if (auto wake = std::exchange(m_state->wake, {})) {
        // Whoever fires goes on first; the waiter resumes on a later turn.
        QTimer::singleShot(0, std::move(wake));
    }
    return true;
}

bool CompletionSignal::isFired() const
{
    return m_state->fired;
}

namespace {

// Suspends until `resume` is called. Dropping the waiting task destroys the awaiter, which forgets
// the resumption, so that nothing resumes a gone frame.
struct Suspend {
    explicit Suspend(std::shared_ptr<std::function<void()>> target)
        : resume(std::move(target))
    {
    }
    ~Suspend() { *resume = {}; }

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        *resume = [handle] { handle.resume(); };
    }
    void await_resume() const noexcept { }

    std::shared_ptr<std::function<void()>> resume;
};

void resumeOnce(const std::shared_ptr<std::function<void()>>& resume)
{
    if (auto run = std::exchange(*resume, {})) {
        run();
    }
}

} // namespace

// Kept out of the coroutine: lambdas that capture are made in plain functions only, since the
// compiler mishandles captures of coroutine locals.
std::shared_ptr<void> CompletionSignal::arm(ITimeoutScheduler& scheduler, std::chrono::milliseconds timeout,
    const std::shared_ptr<std::function<void()>>& resume)
{
    // Whichever comes first, the signal or the time, takes the resumption; the other finds it gone.
    m_state->wake = [resume] { resumeOnce(resume); };
    return scheduler.schedule(timeout, [resume] { resumeOnce(resume); });
}

QCoro::Task<bool> CompletionSignal::waitFor(ITimeoutScheduler& scheduler, std::chrono::milliseconds timeout)
{
    const std::shared_ptr<State> state = m_state;
    if (state->fired) {
        co_return true;
    }
    const auto resume = std::make_shared<std::function<void()>>();
    const std::shared_ptr<void> timer = arm(scheduler, timeout, resume);
    co_await Suspend { resume };
    state->wake = {};
    co_return state->fired;
}

} // namespace sonorell
