#pragma once

#include <QEventLoop>

#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

#include <qcoro/qcorotask.h>

class QThreadPool;

namespace sonorell {

// The threads for long work off the event loop (unpacking, hashing, copying, measuring folders):
// never Qt's global pool. Qt's image operations and large fills on the UI thread hand their pieces
// to the global pool and wait for them, so long work there would freeze every paint until it ends.
QThreadPool& backgroundThreads();

namespace detail {

template <typename T>
QCoro::Task<void> runToCompletion(QCoro::Task<T> task, QEventLoop& loop, bool& done, std::optional<T>& result,
                                  std::exception_ptr& error)
{
    try {
        result.emplace(co_await std::move(task));
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
    loop.quit();
}

inline QCoro::Task<void> runToCompletion(QCoro::Task<void> task, QEventLoop& loop, bool& done,
                                         std::exception_ptr& error)
{
    try {
        co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
    loop.quit();
}

} // namespace detail

// Runs a task to its end on a nested event loop and gives its result or rethrows its error.
// QCoro::waitFor of this QCoro version never returns when the task throws.
template <typename T>
T waitForTask(QCoro::Task<T>&& task)
{
    QEventLoop loop;
    bool done = false;
    std::exception_ptr error;
    if constexpr (std::is_void_v<T>) {
        auto runner = detail::runToCompletion(std::move(task), loop, done, error);
        // A quit from outside (QCoreApplication::exit) must not return before the task has
        // finished: it would go on writing into this frame.
        while (!done) {
            loop.exec();
        }
        if (error) {
            std::rethrow_exception(error);
        }
    } else {
        std::optional<T> result;
        auto runner = detail::runToCompletion(std::move(task), loop, done, result, error);
        // A quit from outside (QCoreApplication::exit) must not return before the task has
        // finished: it would go on writing into this frame.
        while (!done) {
            loop.exec();
        }
        if (error) {
            std::rethrow_exception(error);
        }
        return std::move(*result);
    }
}

// Where errors of tasks that nobody awaits end; the central exception handler installs itself.
using DetachedErrorSink = std::function<void(std::exception_ptr)>;
void setDetachedErrorSink(DetachedErrorSink sink);
void reportDetachedError(std::exception_ptr error);

// Starts a task that nobody awaits and keeps it alive until it ends; an error that escapes it
// goes to the detached-error sink instead of vanishing with the task.
void startDetached(QCoro::Task<void> task);

} // namespace sonorell
