#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace sonorell {

namespace detail {

struct KesaStreamListenerBase {
    virtual ~KesaStreamListenerBase() = default;
    bool active = true;
};

struct KesaStreamStateBase {
    std::vector<std::shared_ptr<KesaStreamListenerBase>> listeners;
    bool closed = false;

    void remove(const KesaStreamListenerBase* listener);
};

// Runs `call` from the event loop after everything queued before it; errors go to the
// state holders' error path.
void kesaStreamPost(std::function<void()> call);
void kesaStreamReport(std::exception_ptr error);

} // namespace detail

// Ends a listener's subscription when cancelled or destroyed; safe after the stream is gone.
class KesaStreamSubscription {
public:
    KesaStreamSubscription() = default;
    KesaStreamSubscription(std::weak_ptr<detail::KesaStreamStateBase> state,
                           std::weak_ptr<detail::KesaStreamListenerBase> listener)
        : m_state(std::move(state)), m_listener(std::move(listener))
    {
    }
    KesaStreamSubscription(KesaStreamSubscription&& other) noexcept = default;
    KesaStreamSubscription& operator=(KesaStreamSubscription&& other) noexcept
    {
        if (this != &other) {
            cancel();
            m_state = std::move(other.m_state);
            m_listener = std::move(other.m_listener);
        }
        return *this;
    }
    KesaStreamSubscription(const KesaStreamSubscription&) = delete;
    KesaStreamSubscription& operator=(const KesaStreamSubscription&) = delete;
    ~KesaStreamSubscription() { cancel(); }

    void cancel();

private:
    std::weak_ptr<detail::KesaStreamStateBase> m_state;
    std::weak_ptr<detail::KesaStreamListenerBase> m_listener;
};

template <typename T>
class KesaEventStreamController;

// A view on a broadcast stream of events. Each event reaches the listeners that subscribed before
// it was added, in subscription order, from the event loop after the adding code has returned;
// `onDone` follows the last event once the stream is closed.
template <typename T>
class KesaEventStream {
public:
    [[nodiscard]] KesaStreamSubscription listen(std::function<void(const T&)> onData,
                                                std::function<void()> onDone = {}) const
    {
        auto listener = std::make_shared<Listener>();
        listener->onData = std::move(onData);
        listener->onDone = std::move(onDone);
        if (m_state->closed) {
            detail::kesaStreamPost([listener] { finish(*listener); });
        } else {
            m_state->listeners.push_back(listener);
        }
        return KesaStreamSubscription(m_state, listener);
    }

private:
    friend class KesaEventStreamController<T>;

    struct Listener : detail::KesaStreamListenerBase {
        std::function<void(const T&)> onData;
        std::function<void()> onDone;
    };

    explicit KesaEventStream(std::shared_ptr<detail::KesaStreamStateBase> state) : m_state(std::move(state)) {}

    static void finish(Listener& listener)
    {
        if (!listener.active) {
            return;
        }
        listener.active = false;
        if (listener.onDone) {
            try {
                listener.onDone();
            } catch (...) {
                detail::kesaStreamReport(std::current_exception());
            }
        }
    }

    std::shared_ptr<detail::KesaStreamStateBase> m_state;
};

// The adding side of a broadcast event stream.
template <typename T>
class KesaEventStreamController {
public:
    KesaEventStreamController() : m_state(std::make_shared<detail::KesaStreamStateBase>()) {}

    // Each call gives a new view on the same stream.
    KesaEventStream<T> stream() const { return KesaEventStream<T>(m_state); }

    // Dropped when nobody listens or the stream is closed.
    void add(T event)
    {
        if (m_state->closed || m_state->listeners.empty()) {
            return;
        }
        detail::kesaStreamPost([listeners = m_state->listeners, event = std::move(event)] {
            for (const auto& listener : listeners) {
                if (!listener->active) {
                    continue;
                }
                try {
                    static_cast<Listener&>(*listener).onData(event);
                } catch (...) {
                    detail::kesaStreamReport(std::current_exception());
                }
            }
        });
    }

    // Listeners receive the events added before, then their `onDone`.
    void close()
    {
        if (m_state->closed) {
            return;
        }
        m_state->closed = true;
        detail::kesaStreamPost([listeners = std::exchange(m_state->listeners, {})] {
            for (const auto& listener : listeners) {
                KesaEventStream<T>::finish(static_cast<Listener&>(*listener));
            }
        });
    }

    bool isClosed() const { return m_state->closed; }
    bool hasListener() const { return !m_state->listeners.empty(); }

private:
    using Listener = typename KesaEventStream<T>::Listener;

    std::shared_ptr<detail::KesaStreamStateBase> m_state;
};

} // namespace sonorell
