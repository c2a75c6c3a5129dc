/*
 * Checks the easing curves against an independently computed reference, and ValueAnimation against
 * virtual time. The animation tests create a VirtualAnimationClock first, start a run, then move
 * time on with advance(). Frames come 16 ms apart, so the durations are chosen to give round
 * expected values. Whether a run still costs frames is read from the clock's timers: nextDue() has
 * a value while a tick is pending and none once the animation stands or is gone.
 */
#include "support/virtual_animation_clock.h"
#include "utils/animation/curves.h"
#include "utils/animation/value_animation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace sonorell;
using namespace std::chrono_literals;

namespace {

// The y of a cubic Bézier from (0, 0) to (1, 1) at x, found by bisection on the curve parameter:
// an independent reference for the easing curves.
double bezierAt(double x1, double y1, double x2, double y2, double x)
{
    // One coordinate at parameter t. The end points are 0 and 1, so the first Bernstein term drops
    // out and the last is plain t³.
    const auto coord = [](double p1, double p2, double t) {
        const double u = 1 - t;
        return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
    };
    double lo = 0;
    double hi = 1;
    // Bisection needs x to grow with t, which holds while x1 and x2 lie in 0..1. Sixty halvings
    // shrink the interval to 2^-60, far below the tolerances used here.
    for (int i = 0; i < 60; ++i) {
        // The conditional below yields lo or hi itself, so mid is written into whichever bound
        // keeps the wanted x between them.
        const double mid = (lo + hi) / 2;
        (coord(x1, x2, mid) < x ? lo : hi) = mid;
    }
    return coord(y1, y2, (lo + hi) / 2);
}

} // namespace

TEST(Curves, EaseLikeTheirControlPoints)
{
    struct Case {
        const char* name;
        QEasingCurve curve;
        double x1, y1, x2, y2;
    };
    const std::vector<Case> cases {
        { "easeInOut", Curves::easeInOut(), 0.42, 0, 0.58, 1 },
        { "easeIn", Curves::easeIn(), 0.42, 0, 1, 1 },
        { "easeOut", Curves::easeOut(), 0, 0, 0.58, 1 },
        { "fastOutSlowIn", Curves::fastOutSlowIn(), 0.4, 0, 0.2, 1 },
        { "easeOutExpo", Curves::easeOutExpo(), 0.19, 1, 0.22, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The ends are held to near exactness, unlike the points between, so that a finished
        // animation lands on its target.
        EXPECT_DOUBLE_EQ(c.curve.valueForProgress(0), 0);
        EXPECT_DOUBLE_EQ(c.curve.valueForProgress(1), 1);
        for (const double x : { 0.1, 0.25, 0.5, 0.75, 0.9 }) {
            EXPECT_NEAR(c.curve.valueForProgress(x), bezierAt(c.x1, c.y1, c.x2, c.y2, x), 2e-3) << "at " << x;
        }
    }
    // Known points: the symmetric curve passes the middle, and the expo curve is nearly done early.
    EXPECT_NEAR(Curves::easeInOut().valueForProgress(0.5), 0.5, 1e-3);
    // These two curves mirror each other, easeOut(x) = 1 - easeIn(1 - x), which is why 0.3153 and
    // 0.6847 add up to 1.
    EXPECT_NEAR(Curves::easeIn().valueForProgress(0.5), 0.3153, 2e-3);
    EXPECT_NEAR(Curves::easeOut().valueForProgress(0.5), 0.6847, 2e-3);
    EXPECT_GT(Curves::easeOutExpo().valueForProgress(0.3), 0.85);
}

TEST(ValueAnimation, RunsOnItsClockAndStopsTickingAtTheEnd)
{
    tests::VirtualAnimationClock clock;
    ValueAnimation animation(100ms, 0, clock.clock());
    std::vector<double> values;
    animation.onTick = [&] { values.push_back(animation.value()); };

    animation.forward();
    EXPECT_TRUE(animation.isAnimating());
    EXPECT_TRUE(clock.timers.nextDue().has_value());
    // Three frames of 16 ms: 48 of 100 ms gives 0.48.
    clock.advance(48ms);
    EXPECT_NEAR(animation.value(), 0.48, 1e-9);
    // The run ends between frames, at 100 ms. The frame at 96 ms still gives 0.96, and the one at
    // 112 ms is held to exactly 1.
    clock.advance(64ms);
    EXPECT_DOUBLE_EQ(animation.value(), 1);
    EXPECT_EQ(animation.status(), AnimationStatus::completed);
    EXPECT_FALSE(animation.isAnimating());
    EXPECT_FALSE(clock.timers.nextDue().has_value()) << "no frames once it stands";
    clock.advance(50ms);
    // Frames at 16, 32, 48, 64, 80, 96 and 112 ms make seven ticks; the further 50 ms add none.
    ASSERT_EQ(values.size(), 7u);
    EXPECT_NEAR(values.front(), 0.16, 1e-9);
    EXPECT_DOUBLE_EQ(values.back(), 1);

    // Turning back midway goes from where it is, in the share of the duration that is left.
    animation.reverse();
    // Frames count from the start of the new run, so 48 ms take 0.48 off the value 1.
    clock.advance(48ms);
    EXPECT_NEAR(animation.value(), 0.52, 1e-9);
    animation.forward();
    // From 0.52 only 0.48 is left, which takes 48 ms rather than 100: 32 ms reach 0.84 and the
    // next frame reaches 1.
    clock.advance(32ms);
    EXPECT_NEAR(animation.value(), 0.84, 1e-9);
    clock.advance(16ms);
    EXPECT_DOUBLE_EQ(animation.value(), 1);
    EXPECT_FALSE(animation.isAnimating());
}

TEST(ValueAnimation, AppliesItsCurveAndStopsTickingWhenDestroyed)
{
    // Made before the animation, which takes it as its default, and kept outside the inner block
    // so its timers can still be asked after the animation is destroyed.
    tests::VirtualAnimationClock clock;
    {
        // The clock every animation takes when given none is the test's.
        ValueAnimation animation(200ms);
        animation.animateTo(1, std::nullopt, Curves::easeIn());
        // 96 of 200 ms is a linear progress of 0.48, which the curve then maps to the value. The
        // run is left unfinished on purpose, so a frame is pending at destruction.
        clock.advance(96ms);
        EXPECT_NEAR(animation.value(), Curves::easeIn().valueForProgress(0.48), 1e-9);
        EXPECT_TRUE(clock.timers.nextDue().has_value());
    }
    EXPECT_FALSE(clock.timers.nextDue().has_value());
}

TEST(ValueAnimation, ReportsItsStatusAndRepeatsBackAndForth)
{
    tests::VirtualAnimationClock clock;
    ValueAnimation animation(32ms, 0, clock.clock());
    std::vector<AnimationStatus> statuses;
    int done = 0;
    animation.onStatus = [&](AnimationStatus status) { statuses.push_back(status); };
    animation.onDone = [&] { ++done; };

    // Half the way to a target takes half the duration given.
    animation.animateTo(0.5, 64ms);
    // The way from 0 to 0.5 is half the range, so 64 ms shrink to 32 ms, or two frames.
    clock.advance(32ms);
    EXPECT_DOUBLE_EQ(animation.value(), 0.5);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(animation.status(), AnimationStatus::forward) << "stands between the ends";

    // Starts upwards from 0.5: 16 ms to reach 1, a full 32 ms down to 0, then 16 ms up to 0.5
    // again.
    animation.repeatReversing();
    clock.advance(16ms);
    EXPECT_DOUBLE_EQ(animation.value(), 1);
    clock.advance(32ms);
    EXPECT_DOUBLE_EQ(animation.value(), 0);
    clock.advance(16ms);
    EXPECT_NEAR(animation.value(), 0.5, 1e-9);
    EXPECT_TRUE(animation.isAnimating()) << "repeats without end";
    EXPECT_EQ(done, 1) << "a repeating run is never done";
    animation.stop();
    EXPECT_FALSE(clock.timers.nextDue().has_value());
    // The first forward covers both animateTo() and the rising leg after it, since the status did
    // not change between them. Turning at 1 and at 0 reports the new direction, not completed or
    // dismissed, and stop() reports nothing.
    EXPECT_EQ(statuses,
        (std::vector<AnimationStatus> {
            AnimationStatus::forward, AnimationStatus::reverse, AnimationStatus::forward }));

    animation.setValue(1);
    EXPECT_EQ(animation.status(), AnimationStatus::completed);
}
