#pragma once

#include "common/utils/task_utils.h"

#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

namespace sonorell {

// Runs work that would hold the event loop (the disk, a large computation) on the background
// threads and gives its result to the awaiting caller, or rethrows its error there with its own
// type (QtConcurrent would wrap an exception of a foreign type). The work uses only what it holds.
// Give it a named closure, never one made in the co_await expression: this compiler destroys
// such a temporary twice.
template <typename Work> auto runInBackground(Work work) -> QCoro::Task<std::invoke_result_t<Work&>>
{
    using Result = std::invoke_result_t<Work&>;
    if constexpr (std::is_void_v<Result>) {
        // Named, not awaited as a temporary: this compiler mishandles temporaries in co_await.
        QFuture<std::exception_ptr> running = QtConcurrent::run(
            &backgroundThreads(), [work = std::move(work)]() mutable -> std::exception_ptr {
                try {
                    work();
                    return nullptr;
                } catch (...) {
                    return std::current_exception();
                }
            });
        const std::exception_ptr failure = co_await running;
        if (failure) {
            std::rethrow_exception(failure);
        }
    } else {
        using Outcome = std::pair<std::optional<Result>, std::exception_ptr>;
        QFuture<Outcome> running
            = QtConcurrent::run(&backgroundThreads(), [work = std::move(work)]() mutable {
                  try {
                      return Outcome(work(), nullptr);
                  } catch (...) {
                      return Outcome(std::nullopt, std::current_exception());
                  }
              });
        Outcome outcome = co_await running;
        if (outcome.second) {
            std::rethrow_exception(outcome.second);
        }
        co_return std::move(*outcome.first);
    }
}

} // namespace sonorell
