#pragma once

#include <coroutine>
#include <utility>

#include <qcoro/qcorotask.h>

namespace sonorell {

// `co_await nextTurn()` suspends and resumes from the event loop after everything queued before
// it (posted events, state deliveries, added events). QCoro resumes at once when an awaited task
// has already finished; code that relies on "an await always resumes later" uses this.
struct NextTurn {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiter) const;
    void await_resume() const noexcept {}
};

inline NextTurn nextTurn() { return {}; }

// Awaits `task` and resumes from the event loop even when the task had already finished.
template <typename T>
QCoro::Task<T> later(QCoro::Task<T> task)
{
    if constexpr (std::is_void_v<T>) {
        co_await std::move(task);
        co_await nextTurn();
    } else {
        T result = co_await std::move(task);
        co_await nextTurn();
        co_return result;
    }
}

} // namespace sonorell
