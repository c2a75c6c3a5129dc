#pragma once

#include "engine_binding/kesa_event_stream.h"

#include <coroutine>
#include <exception>
#include <optional>
#include <utility>

namespace sonorell {

// The result of a stack operation that the engine completes later through a report. It is
// settled once; the report subscription it holds ends then. A waiting coroutine resumes from the
// event loop, after the report's listeners (the registries among them) have all run.
template <typename T>
class KesaPendingResult {
public:
    KesaPendingResult() = default;
    KesaPendingResult(const KesaPendingResult&) = delete;
    KesaPendingResult& operator=(const KesaPendingResult&) = delete;

    bool isDone() const { return m_done; }

    void holdSubscription(KesaStreamSubscription subscription) { m_subscription = std::move(subscription); }

    void complete(T value)
    {
        if (m_done) {
            return;
        }
        m_value.emplace(std::move(value));
        settle();
    }

    void fail(std::exception_ptr error)
    {
        if (m_done) {
            return;
        }
        m_error = std::move(error);
        settle();
    }

    struct Awaiter {
        KesaPendingResult* pending;

        bool await_ready() const noexcept { return pending->m_done; }
        void await_suspend(std::coroutine_handle<> waiter) const noexcept { pending->m_waiter = waiter; }
        T await_resume() const
        {
            if (pending->m_error) {
                std::rethrow_exception(pending->m_error);
            }
            return std::move(*pending->m_value);
        }
    };

    // The awaiting coroutine must keep this object alive until it resumes.
    Awaiter wait() { return Awaiter{this}; }

private:
    void settle()
    {
        m_done = true;
        m_subscription.cancel();
        if (const std::coroutine_handle<> waiter = std::exchange(m_waiter, {})) {
            detail::kesaStreamPost([waiter] { waiter.resume(); });
        }
    }

    bool m_done = false;
    std::optional<T> m_value;
    std::exception_ptr m_error;
    std::coroutine_handle<> m_waiter;
    KesaStreamSubscription m_subscription;
};

} // namespace sonorell
