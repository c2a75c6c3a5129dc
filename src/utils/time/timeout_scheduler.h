#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace sonorell {

// Starts one-shot timers; tests put virtual time in its place.
class ITimeoutScheduler {
public:
    virtual ~ITimeoutScheduler() = default;
    // Calls `fire` once after `delay`, from the event loop, unless the handle is dropped first.
    virtual std::shared_ptr<void> schedule(std::chrono::milliseconds delay, std::function<void()> fire) = 0;
};

// Real time through a QTimer.
ITimeoutScheduler& defaultTimeoutScheduler();

} // namespace sonorell
