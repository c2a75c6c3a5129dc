#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <optional>
#include <exception>
#include <optional>
#include <type_traits>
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

// Awaits `task` and resumes from the event loop even when the task had already finished, with
// its result or its error. `afterTurn`, when given, runs on that later turn before either is
// handed back and may throw instead. (No co_await inside a catch block, so the error is carried
// out.)
template <typename T>
QCoro::Task<T> later(QCoro::Task<T> task, std::function<void()> afterTurn = {})
{
    std::exception_ptr error;
    if constexpr (std::is_void_v<T>) {
        try {
            co_await std::move(task);
        } catch (...) {
            error = std::current_exception();
        }
        co_await nextTurn();
        if (afterTurn) {
            afterTurn();
        }
        if (error) {
            std::rethrow_exception(error);
        }
    } else {
        std::optional<T> result;
        try {
            result.emplace(co_await std::move(task));
        } catch (...) {
            error = std::current_exception();
        }
        co_await nextTurn();
        if (afterTurn) {
            afterTurn();
        }
        if (error) {
            std::rethrow_exception(error);
        }
        co_return std::move(*result);
    }
}

} // namespace sonorell
