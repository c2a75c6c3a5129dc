#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace sonorell {

class BlocObserver;

// What a holder's running handlers and pending calls share with it; it outlives the holder, so
// a handler that resumes after its holder was closed or destroyed can still ask.
struct BlocLife {
    bool closed = false;
    bool destroyed = false;
};

// Thrown by Emitter::guard when the holder was closed while the handler waited; the handler
// runner ends the handler quietly. Handlers must not swallow it with catch (...).
class BlocClosedException : public std::exception {
public:
    const char* what() const noexcept override { return "state holder closed"; }
};

// The untyped part of every state holder: its name for texts, closing, the `changed` signal, the
// process-wide observer and error path, and the listeners that receive published states.
class BlocBase : public QObject {
    Q_OBJECT

public:
    ~BlocBase() override;

    BlocBase(const BlocBase&) = delete;
    BlocBase& operator=(const BlocBase&) = delete;

    // The holder's class name in log lines, e.g. "SceneBloc".
    QString typeName() const { return QString::fromUtf8(m_typeName); }

    // Ends the holder's work: later events are dropped, running handlers can no longer emit
    // and end at their next guarded wait. States published before still reach the listeners.
    void close();
    bool isClosed() const { return m_life->closed; }
    std::shared_ptr<const BlocLife> life() const { return m_life; }
    // Events added and not yet handled to their end (a holder of events only).
    int eventsInHand() const { return m_eventsInHand; }

    // One observer for every holder of the process (events and transitions).
    static void setObserver(std::shared_ptr<BlocObserver> observer);
    static BlocObserver* observer();

    // Where an error that escapes a handler or a listener goes; by default it is logged. The
    // central exception handler installs itself here.
    using ErrorReporter = std::function<void(std::exception_ptr)>;
    static void setErrorReporter(ErrorReporter reporter);
    static void reportError(std::exception_ptr error);

    // Removes a listener when destroyed; safe when the holder is gone first.
    class Subscription {
    public:
        Subscription() = default;
        Subscription(const BlocBase* holder, std::uint64_t id);
        Subscription(Subscription&& other) noexcept;
        Subscription& operator=(Subscription&& other) noexcept;
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;
        ~Subscription();

        void cancel();

    private:
        std::weak_ptr<const BlocLife> m_life;
        const BlocBase* m_holder = nullptr;
        std::uint64_t m_id = 0;
    };

Q_SIGNALS:
    // After each published state has reached the listeners, from the event loop.
    void changed();
    // Once, when the holder is closed (also when it is destroyed without an explicit close).
    void closed();
    // The last event in hand was handled to its end.
    void eventsHandled();

protected:
    explicit BlocBase(const char* typeName, QObject* parent = nullptr);

    // Runs `call` from the event loop after everything queued before; dropped when the holder
    // is destroyed first.
    void post(std::function<void()> call);
    // An event was added; its handling has ended (or it was dropped).
    void eventTaken() { ++m_eventsInHand; }
    void eventDone()
    {
        if (m_eventsInHand > 0 && --m_eventsInHand == 0) {
            Q_EMIT eventsHandled();
        }
    }

    // `deliver` receives a pointer to each state published after this call.
    Subscription addListener(std::function<void(const void*)> deliver) const;
    // Counts a state published now and queues its delivery; the typed holder keeps the state
    // in its own queue and hands it out again in deliverNext.
    void scheduleDelivery();
    virtual void deliverNext() = 0;
    // Gives `state` (the oldest undelivered one) to the listeners that subscribed before it was
    // published, then signals `changed`. Stops when a listener destroys the holder.
    void notifyListeners(const void* state);

private:
    struct Listener {
        std::uint64_t id;
        std::uint64_t since;
        std::function<void(const void*)> deliver;
        bool active = true;
    };

    void removeListener(std::uint64_t id) const;
    void runDelivery();

    const char* m_typeName;
    std::shared_ptr<BlocLife> m_life;
    mutable std::vector<std::shared_ptr<Listener>> m_listeners;
    mutable std::uint64_t m_nextListenerId = 1;
    std::uint64_t m_publishedCount = 0;
    std::uint64_t m_deliveredCount = 0;
    bool m_delivering = false;
    std::uint64_t m_deferredDeliveries = 0;
    int m_eventsInHand = 0;
};

} // namespace sonorell
