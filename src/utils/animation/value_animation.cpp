/*
 * Drives a value by time: the calls that start a run set the status and hand a target to run(),
 * which notes the start and books a frame, and frame() books the next one until the duration is
 * over. Progress comes from the clock, not from a count of frames, so a late frame jumps ahead
 * instead of stretching the run. The handle of the pending frame marks a run in progress, and
 * dropping it ends the run. Callbacks run synchronously, onDone after the others.
 */
#include "utils/animation/value_animation.h"

#include <algorithm>
#include <cmath>

namespace sonorell {

ValueAnimation::ValueAnimation(std::chrono::milliseconds duration, double value, AnimationClock frameClock)
    : m_duration(duration)
    , m_frameClock(frameClock)
    , m_value(std::clamp(value, 0.0, 1.0))
    , m_status(m_value >= 1 ? AnimationStatus::completed : AnimationStatus::dismissed)
{
}

ValueAnimation::~ValueAnimation() = default;

void ValueAnimation::setValue(double value)
{
    m_frame.reset();
    m_repeat = false;
    m_value = std::clamp(value, 0.0, 1.0);
    if (onTick) {
        onTick();
    }
    setStatus(m_value >= 1 ? AnimationStatus::completed : AnimationStatus::dismissed);
}

void ValueAnimation::forward()
{
    m_repeat = false;
    setStatus(AnimationStatus::forward);
    run(1, m_duration, Curves::linear());
}

void ValueAnimation::reverse()
{
    m_repeat = false;
    setStatus(AnimationStatus::reverse);
    run(0, m_duration, Curves::linear());
}

void ValueAnimation::animateTo(
    double target, std::optional<std::chrono::milliseconds> duration, const QEasingCurve& curve)
{
    m_repeat = false;
    target = std::clamp(target, 0.0, 1.0);
    setStatus(target >= m_value ? AnimationStatus::forward : AnimationStatus::reverse);
    run(target, duration.value_or(m_duration), curve);
}

void ValueAnimation::repeatReversing()
{
    // Without a duration there is nothing to repeat, only an endless turn-around.
    m_repeat = m_duration.count() > 0;
    const bool up = m_value < 1;
    setStatus(up ? AnimationStatus::forward : AnimationStatus::reverse);
    run(up ? 1 : 0, m_duration, Curves::linear());
}

void ValueAnimation::stop()
{
    m_frame.reset();
    m_repeat = false;
}

void ValueAnimation::run(double target, std::chrono::milliseconds duration, const QEasingCurve& curve)
{
    m_from = m_value;
    m_target = target;
    // Copied, so the caller's curve may go away while the run lasts.
    m_curve = curve;
    // A full run takes the whole duration; a part of the way takes its share of it.
    const double share = std::abs(target - m_value);
    // From 0.4 to 1 with 1500 ms, the share of 0.6 gives 900 ms.
    m_runDuration = std::chrono::milliseconds(std::llround(static_cast<double>(duration.count()) * share));
    m_runStart = m_frameClock.clock->now();
    // Nothing to wait for: the run ends inside this call, onDone included, and frame() leaves out
    // its own onTick because it has been called here.
    if (m_runDuration.count() <= 0) {
        m_value = target;
        m_frame.reset();
        if (onTick) {
            onTick();
        }
        frame();
        return;
    }
    scheduleFrame();
}

void ValueAnimation::scheduleFrame()
{
    m_frame = m_frameClock.scheduler->schedule(AnimationClock::kFrameInterval, [this] { frame(); });
}

void ValueAnimation::frame()
{
    const auto elapsed = m_frameClock.clock->now() - m_runStart;
    const double progress = m_runDuration.count() <= 0
        ? 1.0
        : std::min(1.0, static_cast<double>(elapsed.count()) / m_runDuration.count());
    m_value = m_from + (m_target - m_from) * m_curve.valueForProgress(progress);
    // Lands exactly on the target whatever the curve returned, because the checks against 0 and 1
    // below, and the one in SplashTitle's onDone, allow no tolerance.
    if (progress >= 1) {
        m_value = m_target;
    }
    if (onTick && m_runDuration.count() > 0) {
        onTick();
    }
    if (progress < 1) {
        scheduleFrame();
        return;
    }
    m_frame.reset();
    if (m_repeat) {
        const bool up = m_value < 1;
        setStatus(up ? AnimationStatus::forward : AnimationStatus::reverse);
        run(up ? 1 : 0, m_duration, Curves::linear());
        return;
    }
    // A run that ends partway, say at 0.5, keeps its forward or reverse status.
    setStatus(m_value >= 1 && m_target >= 1 ? AnimationStatus::completed
            : m_value <= 0                  ? AnimationStatus::dismissed
                                            : m_status);
    // Comes last because the handler may start a new run, as SplashTitle does, and a later step
    // here could disturb that run's state.
    if (onDone) {
        onDone();
    }
}

void ValueAnimation::setStatus(AnimationStatus status)
{
    if (status == m_status) {
        return;
    }
    m_status = status;
    if (onStatus) {
        onStatus(status);
    }
}

} // namespace sonorell
