/*
 * Parks waiting coroutines as handles in a shared state and resumes each through its own queued
 * call once finish() runs.
 */
#include "utils/bloc/completion.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <utility>

namespace sonorell {

namespace {

// Holds no ownership: the waiting coroutine's frame holds the state.
template <typename State> struct CompletionAwaiter {
    State* state;
    bool await_ready() const noexcept { return state->finished; }
    void await_suspend(std::coroutine_handle<> waiter) { state->waiters.push_back(waiter); }
    void await_resume() const noexcept { }
};

} // namespace

void Completion::finish()
{
    if (m_state->finished) {
        return;
    }
    m_state->finished = true;
    // The list is emptied in the same step, so no handle stays behind to be resumed twice.
    for (const std::coroutine_handle<> waiter : std::exchange(m_state->waiters, {})) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [waiter] { waiter.resume(); }, Qt::QueuedConnection);
    }
}

QCoro::Task<void> Completion::wait() const
{
    return waitOn(m_state);
}

// The by-value parameter lives in the coroutine frame, which keeps the awaiter's raw pointer
// valid.
QCoro::Task<void> Completion::waitOn(std::shared_ptr<State> state)
{
    co_await CompletionAwaiter<State> { state.get() };
}

} // namespace sonorell
