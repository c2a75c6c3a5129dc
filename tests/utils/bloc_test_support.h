/*
 * Provides the holders, events and controllable waits that the bloc tests are built on. A test
 * adds a CounterEvent to a CounterBloc, whose handlers write to a trace and emit a CounterState;
 * events that carry a Gate suspend their handler until the test opens it. LevelCubit is the plain
 * counterpart, publishing bare ints without events. ManualTimeouts stands in for real timers,
 * firing only from advance().
 */
#pragma once

#include "utils/bloc/bloc.h"
#include "utils/bloc/cubit.h"
#include "utils/bloc/state_wait.h"

#include <QStringList>

#include <coroutine>
#include <map>
#include <memory>
#include <stdexcept>
#include <variant>

namespace sonorell::testing {

// A wait that ends only when the test opens it.
class Gate {
public:
    // Refers to its gate, which must therefore outlive the wait. An open gate does not suspend at
    // all.
    struct Awaiter {
        Gate& gate;
        bool await_ready() const noexcept { return gate.m_open; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { gate.m_waiter = handle; }
        void await_resume() const noexcept {}
    };

    // Resumes the waiter inside this call, up to its next suspension. A gate stays open for good
    // afterwards.
    void open()
    {
        m_open = true;
        // The handle is cleared before resuming, so a second open() cannot resume the same
        // coroutine twice.
        if (const auto waiter = std::exchange(m_waiter, {})) {
            waiter.resume();
        }
    }
    bool hasWaiter() const { return static_cast<bool>(m_waiter); }
    Awaiter operator co_await() { return Awaiter{*this}; }

private:
    bool m_open = false;
    // Room for one waiter: a gate serves a single suspended coroutine at a time.
    std::coroutine_handle<> m_waiter;
};

// Wraps the gate in a task, the form in which the handlers hand it to guard(). It starts at once
// and registers with the gate before returning.
inline QCoro::Task<void> passGate(Gate& gate) { co_await gate; }
// The exception is kept in the task and comes out where that task is awaited, not in open().
inline QCoro::Task<void> failAfterGate(Gate& gate)
{
    co_await gate;
    throw std::runtime_error("guarded task failed");
}
// Already finished when it returns, since QCoro tasks start eagerly; the ordering tests depend on
// that.
inline QCoro::Task<int> finishedTask(int value) { co_return value; }

// Virtual time for time-outs: nothing fires until the test says so.
class ManualTimeouts final : public ITimeoutScheduler {
public:
    // The returned handle is the sole owner of the callback. The list keeps a weak reference, so
    // dropping the handle cancels the time-out.
    std::shared_ptr<void> schedule(std::chrono::milliseconds delay, std::function<void()> fire) override
    {
        auto entry = std::make_shared<std::function<void()>>(std::move(fire));
        m_pending.push_back({delay, entry});
        return entry;
    }
    // Fires every time-out of at most `elapsed` whose handle is still held.
    void advance(std::chrono::milliseconds elapsed)
    {
        // Each delay is compared with the given time as a whole; calls do not add up. Entries stay
        // in the list, so one whose handle is still held fires again on a later call. A callback
        // must not call schedule(), which could move the list under this loop.
        for (auto& [delay, weak] : m_pending) {
            if (delay <= elapsed) {
                // The lock keeps the function alive while it runs, even if it drops its own
                // handle.
                if (const auto fire = weak.lock()) {
                    (*fire)();
                }
            }
        }
    }

private:
    std::vector<std::pair<std::chrono::milliseconds, std::weak_ptr<std::function<void()>>>> m_pending;
};

struct Idle {
    static constexpr const char* kTypeName = "Idle";
    QString toString() const { return QStringLiteral("Idle"); }
    // Equality lets CounterState be compared, both by the tests and where equal states are not to
    // be published.
    bool operator==(const Idle&) const = default;
};
struct Counted {
    static constexpr const char* kTypeName = "Counted";
    int value = 0;
    QString toString() const { return QStringLiteral("Counted(%1)").arg(value); }
    bool operator==(const Counted&) const = default;
};
using CounterState = std::variant<Idle, Counted>;

struct Set {
    static constexpr const char* kTypeName = "Set";
    int value = 0;
};
struct SetAfterGate {
    static constexpr const char* kTypeName = "SetAfterGate";
    // Not owned, and dereferenced without a check, so an event must carry a gate that outlives its
    // handler.
    Gate* gate = nullptr;
    int value = 0;
};
struct FailAfterGate {
    static constexpr const char* kTypeName = "FailAfterGate";
    Gate* gate = nullptr;
};
struct Burst {
    static constexpr const char* kTypeName = "Burst";
};
struct Fail {
    static constexpr const char* kTypeName = "Fail";
};
// Deliberately left out of the registrations in CounterBloc.
struct Unhandled {
    static constexpr const char* kTypeName = "Unhandled";
};
using CounterEvent = std::variant<Set, SetAfterGate, FailAfterGate, Burst, Fail, Unhandled>;

// Records what its handlers do, in order, into a trace that outlives the holder.
template <StatePublishing Publishing = StatePublishing::every>
class CounterBloc : public Bloc<CounterEvent, CounterState, Publishing> {
public:
    using Base = Bloc<CounterEvent, CounterState, Publishing>;
    using typename Base::Emit;
    static constexpr const char* kTypeName = "CounterBloc";

    // By default each bloc gets its own trace; a test passes one in to read it after the bloc is
    // gone or to share it between blocs.
    explicit CounterBloc(std::shared_ptr<QStringList> trace = std::make_shared<QStringList>())
        : Base(kTypeName, Idle{}), m_trace(std::move(trace))
    {
        // The base class depends on a template parameter, so on must be reached through this and
        // marked as a template to parse.
        this->template on<Set>(&CounterBloc::onSet);
        this->template on<SetAfterGate>(&CounterBloc::onSetAfterGate);
        this->template on<FailAfterGate>(&CounterBloc::onFailAfterGate);
        this->template on<Burst>(&CounterBloc::onBurst);
        this->template on<Fail>(&CounterBloc::onFail);
    }

    QStringList& trace() { return *m_trace; }

private:
    QCoro::Task<void> onSet(const Set& event, Emit& emit)
    {
        *m_trace << QStringLiteral("handle Set %1").arg(event.value);
        emit(Counted{event.value});
        // Makes this a coroutine although it never waits.
        co_return;
    }

    QCoro::Task<void> onSetAfterGate(const SetAfterGate& event, Emit& emit)
    {
        *m_trace << QStringLiteral("wait %1").arg(event.value);
        // If the holder is closed or destroyed during this wait, nothing below runs. Otherwise the
        // event is read again afterwards, so it has to stay alive as long as the handler does.
        co_await emit.guard(passGate(*event.gate));
        // Touches the holder: must never run once it is closed.
        *m_trace << QStringLiteral("resumed %1").arg(event.value);
        emit(Counted{event.value});
    }

    QCoro::Task<void> onFailAfterGate(const FailAfterGate& event, Emit& emit)
    {
        *m_trace << QStringLiteral("wait for failure");
        try {
            co_await emit.guard(failAfterGate(*event.gate));
        } catch (const std::runtime_error& error) {
            // Touches the holder: must never run once it is closed.
            *m_trace << QStringLiteral("caught ") + QString::fromUtf8(error.what());
            // -1 marks the state as coming from the catch block.
            emit(Counted{-1});
        }
    }

    QCoro::Task<void> onBurst(const Burst&, Emit& emit)
    {
        for (int value = 1; value <= 3; ++value) {
            // The state is read back straight after each emit, which shows that it changes at
            // once, before listeners hear of it.
            emit(Counted{value});
            *m_trace << QStringLiteral("emitted %1, state %2").arg(value).arg(blocText(this->state()));
        }
        *m_trace << QStringLiteral("handler done");
        co_return;
    }

    QCoro::Task<void> onFail(const Fail&, Emit&)
    {
        *m_trace << QStringLiteral("fail");
        throw std::runtime_error("handler failed");
        // Never reached, but its presence makes this a coroutine, so the exception travels through
        // the task instead of leaving the call directly.
        co_return;
    }

    std::shared_ptr<QStringList> m_trace;
};

// Starts at 0, so a first set(0) publishes nothing.
class LevelCubit : public Cubit<int> {
public:
    static constexpr const char* kTypeName = "LevelCubit";
    LevelCubit() : Cubit(kTypeName, 0) {}
    void set(int value) { emit(value); }
};

} // namespace sonorell::testing
