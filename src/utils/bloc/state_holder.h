#pragma once

#include "utils/bloc/bloc_base.h"

#include <deque>
#include <functional>
#include <memory>
#include <utility>

namespace sonorell {

// A holder of an immutable state value. publish() changes the state at once, so the emitting
// code reads it back immediately, while listeners and `changed` get each state later, from the
// event loop, in publication order.
template <typename State>
class StateHolder : public BlocBase {
public:
    using StateType = State;

    const State& state() const { return m_state; }

    // The listener gets every state published after this call, one event-loop turn after its
    // publication at the earliest.
    [[nodiscard]] Subscription listen(std::function<void(const State&)> listener) const
    {
        return addListener([listener = std::move(listener)](const void* state) {
            listener(*static_cast<const State*>(state));
        });
    }

    // As listen(), with the state this listener saw before each one: at first the state current at
    // this call (those published earlier are not delivered to it), then the last one delivered.
    [[nodiscard]] Subscription listenWithPrevious(std::function<void(const State&, const State&)> listener) const
    {
        auto previous = std::make_shared<State>(m_state);
        return listen([previous, listener = std::move(listener)](const State& next) {
            const State before = std::exchange(*previous, next);
            listener(before, next);
        });
    }

    // Calls `listener` only for the states `when(previous, next)` accepts; `previous` still moves
    // on with every state, so a condition compares neighbours, not the last accepted one.
    [[nodiscard]] Subscription listenWhen(std::function<bool(const State&, const State&)> when,
                                          std::function<void(const State&)> listener) const
    {
        return listenWithPrevious(
            [when = std::move(when), listener = std::move(listener)](const State& previous, const State& next) {
                if (when(previous, next)) {
                    listener(next);
                }
            });
    }

protected:
    StateHolder(const char* typeName, State initial, QObject* parent = nullptr)
        : BlocBase(typeName, parent), m_state(std::move(initial))
    {
    }

    void publish(State next)
    {
        m_state = next;
        m_pending.push_back(std::move(next));
        scheduleDelivery();
    }

private:
    void deliverNext() override
    {
        if (m_pending.empty()) {
            return;
        }
        // Taken out first: a listener may publish again, which appends to the queue.
        const State delivered = std::move(m_pending.front());
        m_pending.pop_front();
        notifyListeners(&delivered);
    }

    State m_state;
    std::deque<State> m_pending;
};

} // namespace sonorell
