#pragma once

#include "utils/animation/animation_clock.h"
#include "utils/animation/curves.h"

#include <QEasingCurve>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace sonorell {

enum class AnimationStatus { dismissed, forward, reverse, completed };

// A value from 0 to 1 that runs forward, backward or to a target over a duration, one step per
// frame of its frame clock, and stops by itself at the end. A new run starts from wherever the
// value stands, so a change of direction midway turns back smoothly in its share of the time.
class ValueAnimation {
public:
    explicit ValueAnimation(std::chrono::milliseconds duration, double value = 0,
        AnimationClock frameClock = AnimationClock::current());
    ~ValueAnimation();
    ValueAnimation(const ValueAnimation&) = delete;
    ValueAnimation& operator=(const ValueAnimation&) = delete;

    double value() const { return m_value; }
    // Stops any run.
    void setValue(double value);
    AnimationStatus status() const { return m_status; }
    bool isAnimating() const { return m_frame != nullptr; }

    void forward();
    void reverse();
    // From the current value to the target over the given duration (the controller's when not
    // given) through the curve.
    void animateTo(double target, std::optional<std::chrono::milliseconds> duration = std::nullopt,
        const QEasingCurve& curve = Curves::linear());
    // Forward and backward without end.
    void repeatReversing();
    void stop();
    void reset() { setValue(0); }

    // After every change of the value.
    std::function<void()> onTick;
    // When a run ends at 0 or 1 (or is stopped), with the new status.
    std::function<void(AnimationStatus)> onStatus;
    // When a run that is not repeating reaches its target.
    std::function<void()> onDone;

private:
    void run(double target, std::chrono::milliseconds duration, const QEasingCurve& curve);
    void scheduleFrame();
    void frame();
    void setStatus(AnimationStatus status);

    std::chrono::milliseconds m_duration;
    AnimationClock m_frameClock;
    double m_value;
    AnimationStatus m_status;

    double m_from = 0;
    double m_target = 0;
    std::chrono::milliseconds m_runDuration { 0 };
    std::chrono::milliseconds m_runStart { 0 };
    QEasingCurve m_curve;
    bool m_repeat = false;
    std::shared_ptr<void> m_frame;
};

} // namespace sonorell
