#pragma once

#include "support/virtual_timers.h"
#include "utils/animation/animation_controller.h"

namespace sonorell::tests {

// Puts virtual time behind every animation and timer made while it lives, and the real frame
// clock back afterwards.
class VirtualFrameClock {
public:
    VirtualFrameClock()
        : m_saved(FrameClock::current())
    {
        FrameClock::current() = { &timers, &timers };
    }
    ~VirtualFrameClock() { FrameClock::current() = m_saved; }
    VirtualFrameClock(const VirtualFrameClock&) = delete;
    VirtualFrameClock& operator=(const VirtualFrameClock&) = delete;

    FrameClock clock() { return { &timers, &timers }; }
    void advance(std::chrono::milliseconds elapsed) { timers.advance(elapsed); }

    VirtualTimers timers;

private:
    FrameClock m_saved;
};

} // namespace sonorell::tests
