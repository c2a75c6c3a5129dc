#pragma once

#include "utils/bloc/bloc_base.h"
#include "utils/time/timeout_scheduler.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <chrono>
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <qcoro/qcorotask.h>

namespace sonorell {

namespace bloc_detail {

template <typename State>
struct StateWait {
    std::optional<State> result;
    bool finished = false;
    std::coroutine_handle<> waiter;
    BlocBase::Subscription subscription;
    QMetaObject::Connection closedConnection;
    std::shared_ptr<void> timeout;

    void finish(std::optional<State> value)
    {
        if (finished) {
            return;
        }
        finished = true;
        result = std::move(value);
        subscription.cancel();
        QObject::disconnect(closedConnection);
        timeout.reset();
        if (waiter) {
            // Never resume inside a delivery: the holder is still walking its listeners.
            QMetaObject::invokeMethod(QCoreApplication::instance(), [handle = waiter] { handle.resume(); },
                                      Qt::QueuedConnection);
        }
    }
};

// Holds no ownership: the waiting coroutine's frame owns the wait. (GCC 12 may destroy an owning
// temporary awaiter twice in `co_return co_await`.)
template <typename State>
struct StateWaitAwaiter {
    StateWait<State>* wait;
    bool await_ready() const noexcept { return wait->finished; }
    void await_suspend(std::coroutine_handle<> handle) noexcept { wait->waiter = handle; }
    std::optional<State> await_resume() { return std::move(wait->result); }
};

} // namespace bloc_detail

// The first state that `holder` publishes after this call and that `matches`, or none when the
// time-out runs out first or the holder is closed (states published before the close still
// count). Resumes from the event loop. The holder is only touched before the first suspension.
template <typename Holder, typename Predicate>
QCoro::Task<std::optional<typename Holder::StateType>> waitForState(
    const Holder& holder, Predicate matches, std::optional<std::chrono::milliseconds> timeout = std::nullopt,
    ITimeoutScheduler* scheduler = nullptr)
{
    using State = typename Holder::StateType;
    if (holder.isClosed()) {
        co_return std::nullopt;
    }
    auto wait = std::make_shared<bloc_detail::StateWait<State>>();
    const std::weak_ptr<bloc_detail::StateWait<State>> weak = wait;
    wait->subscription = holder.listen([weak, matches = std::move(matches)](const State& state) {
        const auto current = weak.lock();
        if (current && !current->finished && matches(state)) {
            current->finish(state);
        }
    });
    wait->closedConnection = QObject::connect(&holder, &BlocBase::closed, &holder, [weak] {
        // Queued behind the deliveries of states published before the close.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [weak] {
            if (const auto current = weak.lock()) {
                current->finish(std::nullopt);
            }
        }, Qt::QueuedConnection);
    });
    if (timeout.has_value()) {
        ITimeoutScheduler& timeouts = scheduler != nullptr ? *scheduler : defaultTimeoutScheduler();
        wait->timeout = timeouts.schedule(*timeout, [weak] {
            if (const auto current = weak.lock()) {
                current->finish(std::nullopt);
            }
        });
    }
    std::optional<State> result = co_await bloc_detail::StateWaitAwaiter<State>{wait.get()};
    co_return result;
}

} // namespace sonorell
