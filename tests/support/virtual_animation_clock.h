#pragma once

#include "support/virtual_timers.h"
#include "utils/animation/value_animation.h"

namespace sonorell::tests {

// Puts virtual time behind every animation and timer made while it lives, and the real frame
// clock back afterwards.
class VirtualAnimationClock {
public:
    VirtualAnimationClock()
        : m_saved(AnimationClock::current())
    {
        AnimationClock::current() = { &timers, &timers };
    }
    ~VirtualAnimationClock() { AnimationClock::current() = m_saved; }
    VirtualAnimationClock(const VirtualAnimationClock&) = delete;
    VirtualAnimationClock& operator=(const VirtualAnimationClock&) = delete;

    AnimationClock clock() { return { &timers, &timers }; }
    void advance(std::chrono::milliseconds elapsed) { timers.advance(elapsed); }

    VirtualTimers timers;

private:
    AnimationClock m_saved;
};

} // namespace sonorell::tests
