/*
 * Builds the default frame clock once; animations copy it, so replacing current() affects only
 * later ones.
 */
#include "utils/animation/animation_clock.h"

namespace sonorell {

AnimationClock AnimationClock::system()
{
    return { &defaultTimeoutScheduler(), systemClock().get() };
}

AnimationClock& AnimationClock::current()
{
    static AnimationClock clock = system();
    return clock;
}

} // namespace sonorell
