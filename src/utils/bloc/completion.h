#pragma once

#include <coroutine>
#include <memory>
#include <vector>

#include <qcoro/qcorotask.h>

namespace sonorell {

// Something that ends once, and any number of coroutines waiting for it. Waiters resume from
// the event loop after the code that finished it has moved on; a wait that starts afterwards
// ends at once. Copies share the one state.
class Completion {
public:
    Completion()
        : m_state(std::make_shared<State>())
    {
    }

    // A second call does nothing.
    void finish();
    bool isFinished() const { return m_state->finished; }

    // Holds the state, so the wait may outlive every copy of this object.
    QCoro::Task<void> wait() const;

    friend bool operator==(const Completion& a, const Completion& b) { return a.m_state == b.m_state; }

private:
    struct State {
        bool finished = false;
        std::vector<std::coroutine_handle<>> waiters;
    };

    static QCoro::Task<void> waitOn(std::shared_ptr<State> state);

    std::shared_ptr<State> m_state;
};

} // namespace sonorell
