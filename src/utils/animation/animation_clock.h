#pragma once

#include "utils/time/clock.h"
#include "utils/time/timeout_scheduler.h"

#include <chrono>

namespace sonorell {

// Where animations take their frames from: a frame timer and the clock they measure progress
// on. An animation asks for its next frame only while it runs, so nothing ticks on an idle
// screen. Tests put virtual time in both places.
struct AnimationClock {
    ITimeoutScheduler* scheduler = nullptr;
    const IClock* clock = nullptr;

    // Real time.
    static AnimationClock system();
    // The frame clock every new animation uses unless it is given one; tests replace it.
    static AnimationClock& current();

    static constexpr std::chrono::milliseconds kFrameInterval { 16 };
};

} // namespace sonorell
