#pragma once

#include "utils/time/timeout_scheduler.h"

#include <chrono>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

namespace sonorell {

// A signal that fires once, and a wait that ends at whichever comes first: the signal or a time
// on the scheduler. The wait resumes from the event loop, never inside `fire`.
class CompletionSignal {
public:
    CompletionSignal();

    // False when it had already fired (nothing happens then).
    bool fire();
    bool isFired() const;

    // True when the signal fired before the time ran out (or had fired before the call).
    QCoro::Task<bool> waitFor(ITimeoutScheduler& scheduler, std::chrono::milliseconds timeout);

private:
    struct State;
    std::shared_ptr<void> arm(ITimeoutScheduler& scheduler, std::chrono::milliseconds timeout,
        const std::shared_ptr<std::function<void()>>& resume);

    std::shared_ptr<State> m_state;
};

} // namespace sonorell
