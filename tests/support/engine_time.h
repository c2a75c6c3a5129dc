#pragma once

#include "support/engine_sim.h"
#include "support/log_capture.h"
#include "support/virtual_timers.h"

#include <chrono>
#include <cstdint>

namespace sonorell::testing {

// Moves the program's virtual timers and the stand-in's clock on together. It stops at every timer
// due on the way: the engine is brought to that time and its reports are delivered first, then the
// timers fire and what they posted runs, as on the event loop of the program.
inline void advanceEngineAndTimers(tests::VirtualTimers& timers, std::chrono::milliseconds elapsed)
{
    const auto target = timers.now() + elapsed;
    while (true) {
        const auto due = timers.nextDue();
        const auto stop = due && *due <= target ? *due : target;
        const auto step = stop - timers.now();
        KESASIM(kesasim_advance)(static_cast<std::uint32_t>(step.count()));
        tests::drainEvents();
        timers.advance(step);
        tests::drainEvents();
        if (stop == target && !(timers.nextDue() && *timers.nextDue() <= target)) {
            return;
        }
    }
}

} // namespace sonorell::testing
