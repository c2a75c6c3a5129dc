/*
 * Checks the easing curves against an independently computed Bézier, and the animation controller
 * against a clock that the test moves by hand. Since time passes only in advance(), the expected
 * values follow from the milliseconds alone. The controller tests also watch whether the clock
 * ticks, because a controller must let go of it at the end of a run and when it is destroyed.
 */
#include "common/widgets/animation/animation_controller.h"
#include "common/widgets/animation/curves.h"
#include "support/gui/manual_frame_clock.h"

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
    // The term for the start point is missing because that point is 0, and the end point is 1, so
    // its term is just t cubed.
    const auto coord = [](double p1, double p2, double t) {
        const double u = 1 - t;
        return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
    };
    double lo = 0;
    double hi = 1;
    // Halving works because x rises with the parameter when both control x values lie in 0 to 1,
    // as they do in the table. After 60 rounds the interval is finer than a double near 1 can
    // show.
    for (int i = 0; i < 60; ++i) {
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
        // The ends must be exact, or an animation would not finish on its target; between them
        // 2e-3 is allowed.
        EXPECT_DOUBLE_EQ(c.curve.valueForProgress(0), 0);
        EXPECT_DOUBLE_EQ(c.curve.valueForProgress(1), 1);
        for (const double x : { 0.1, 0.25, 0.5, 0.75, 0.9 }) {
            EXPECT_NEAR(c.curve.valueForProgress(x), bezierAt(c.x1, c.y1, c.x2, c.y2, x), 2e-3) << "at " << x;
        }
    }
    // Known points: the symmetric curve passes the middle, and the expo curve is nearly done early.
    EXPECT_NEAR(Curves::easeInOut().valueForProgress(0.5), 0.5, 1e-3);
    // easeOut is easeIn turned about the middle, so the two values at 0.5 add up to 1: 0.3153 +
    // 0.6847.
    EXPECT_NEAR(Curves::easeIn().valueForProgress(0.5), 0.3153, 2e-3);
    EXPECT_NEAR(Curves::easeOut().valueForProgress(0.5), 0.6847, 2e-3);
    EXPECT_GT(Curves::easeOutExpo().valueForProgress(0.3), 0.85);
}

TEST(AnimationController, RunsOnItsClockAndStopsTickingAtTheEnd)
{
    tests::ManualFrameClock clock;
    // A default QEasingCurve is linear, so the value equals the share of time passed: 40 of 100 ms
    // gives 0.4.
    AnimationController controller(100ms, QEasingCurve(), &clock);
    std::vector<double> values;
    QObject::connect(&controller, &AnimationController::valueChanged, [&](double v) { values.push_back(v); });

    controller.forward();
    EXPECT_TRUE(clock.isTicking());
    clock.advance(40ms);
    EXPECT_NEAR(controller.value(), 0.4, 1e-9);
    // 40 + 80 = 120 ms overshoots the duration, and the value stops at 1.
    clock.advance(80ms);
    EXPECT_DOUBLE_EQ(controller.value(), 1);
    EXPECT_FALSE(controller.isAnimating());
    EXPECT_FALSE(clock.isTicking());
    clock.advance(50ms);
    // Two advances, two values: the third one, after the end, must report nothing.
    EXPECT_EQ(values, (std::vector<double> { 0.4, 1.0 }));

    // Turning back midway goes from where it is, in the share of the duration that is left.
    controller.reverse();
    clock.advance(50ms);
    EXPECT_NEAR(controller.progress(), 0.5, 1e-9);
    // From 0.5 the way to 1 takes the remaining 50 ms, so 25 ms leads to 0.75 and another 25 ms to
    // the end.
    controller.forward();
    clock.advance(25ms);
    EXPECT_NEAR(controller.progress(), 0.75, 1e-9);
    clock.advance(25ms);
    EXPECT_DOUBLE_EQ(controller.progress(), 1);
}

TEST(AnimationController, AppliesItsCurveAndReleasesTheClockWhenDestroyed)
{
    tests::ManualFrameClock clock;
    {
        // Destroyed halfway, at 100 of 200 ms, so the clock is still ticking when the destructor
        // runs. The clock is declared outside the block because it must outlive the controller.
        AnimationController controller(200ms, Curves::easeIn(), &clock);
        controller.forward();
        clock.advance(100ms);
        EXPECT_NEAR(controller.progress(), 0.5, 1e-9);
        // progress() is the plain share of time, value() the same share after the curve.
        EXPECT_NEAR(controller.value(), Curves::easeIn().valueForProgress(0.5), 1e-9);
        EXPECT_TRUE(clock.isTicking());
    }
    EXPECT_FALSE(clock.isTicking());
}
