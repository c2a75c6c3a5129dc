#pragma once

#include "utils/time/clock.h"
#include "utils/time/periodic_timer.h"
#include "utils/time/timeout_scheduler.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace sonorell {

// Moves one value (a stack's volume) towards an end value on a periodic tick and hands every step
// to a callback. Each tick closes the fraction of the remaining distance that the move's time has
// run, from the value it handed out last, so a new move during a move goes on from where the old
// one got to. That value outlives a move and is forgotten only by `reset`.
class PlaybackVolumeSmoother {
public:
    static constexpr const char* kTypeName = "PlaybackVolumeSmoother";

    // The interval is fixed here; 0 or less raises ArgumentError.
    explicit PlaybackVolumeSmoother(std::chrono::milliseconds interval,
        std::shared_ptr<const IClock> clock = systemClock(),
        ITimeoutScheduler& scheduler = defaultTimeoutScheduler());

    // Replaces a move in progress. `startValue` counts only when no value was handed out since
    // construction or the last `reset`.
    void call(std::function<void(double)> action, double startValue, double endValue,
        std::chrono::milliseconds volumeChangingTime);
    void reset();

private:
    std::chrono::milliseconds m_interval;
    std::shared_ptr<const IClock> m_clock;
    PeriodicTimer m_timer;
    std::optional<double> m_current;
};

} // namespace sonorell
