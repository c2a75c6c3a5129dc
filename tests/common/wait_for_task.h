#pragma once

#include <QEventLoop>

#include <exception>
#include <optional>
#include <type_traits>

#include <qcoro/qcorotask.h>

namespace sonorell::test {

// Runs a task to its end in a nested event loop and passes on what it threw. QCoro::waitFor
// never returns when the task throws after it has suspended.
template <typename T>
T waitForTask(QCoro::Task<T>&& task)
{
    QEventLoop loop;
    bool done = false;
    std::exception_ptr error;
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> result{};
    auto runner = [&]() -> QCoro::Task<void> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await task;
            } else {
                result = co_await task;
            }
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    auto running = runner();
    if (!done) {
        loop.exec();
    }
    if (error) {
        std::rethrow_exception(error);
    }
    if constexpr (!std::is_void_v<T>) {
        return std::move(*result);
    }
}

} // namespace sonorell::test
