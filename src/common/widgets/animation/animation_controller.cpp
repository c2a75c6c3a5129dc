/*
 * Moves a linear progress towards 0 or 1 as time passes on a frame clock that others may share.
 * animateTo notes the start point, target and time, and onFrame works each position out from these
 * rather than adding steps, so late or dropped frames do not slow a run.
 */
#include "common/widgets/animation/animation_controller.h"

#include <algorithm>
#include <cmath>

namespace sonorell {

AnimationController::AnimationController(
    std::chrono::milliseconds duration, QEasingCurve curve, FrameClock* clock, QObject* parent)
    : QObject(parent)
    , m_duration(duration)
    , m_curve(std::move(curve))
    , m_clock(clock != nullptr ? clock : &FrameClock::defaultClock())
{
    connect(m_clock, &FrameClock::frame, this, &AnimationController::onFrame);
}

AnimationController::~AnimationController()
{
    stop();
}

void AnimationController::forward()
{
    animateTo(1);
}

void AnimationController::reverse()
{
    animateTo(0);
}

void AnimationController::setProgress(double progress)
{
    stop();
    const double clamped = std::clamp(progress, 0.0, 1.0);
    if (clamped != m_progress) {
        m_progress = clamped;
        Q_EMIT valueChanged(value());
    }
}

void AnimationController::stop()
{
    // Each acquire is answered by exactly one release, so a second stop must do nothing.
    if (!m_running) {
        return;
    }
    m_running = false;
    if (m_clock) {
        m_clock->release();
    }
}

void AnimationController::animateTo(double target)
{
    // With nowhere to go, no duration or no clock left, the target is taken at once; setProgress
    // also ends a run under way.
    if (m_progress == target || m_duration.count() <= 0 || !m_clock) {
        setProgress(target);
        return;
    }
    m_startProgress = m_progress;
    m_target = target;
    m_startTime = m_clock->now();
    if (!m_running) {
        m_running = true;
        m_clock->acquire();
    }
}

void AnimationController::onFrame()
{
    // Other users can keep the clock ticking, so frames arrive while this controller is idle too.
    if (!m_running) {
        return;
    }
    const double span = std::abs(m_target - m_startProgress);
    // The time shrinks with the distance: a 200 ms run turned back at 0.25 takes 50 ms to reach 0.
    const double total = std::chrono::duration<double, std::micro>(m_duration).count() * span;
    const double elapsed = std::chrono::duration<double, std::micro>(m_clock->now() - m_startTime).count();
    const double fraction = total <= 0 ? 1.0 : std::clamp(elapsed / total, 0.0, 1.0);
    m_progress = m_startProgress + (m_target - m_startProgress) * fraction;
    // Landing exactly on the target keeps the equality test in animateTo reliable, and stopping
    // before the signal lets a slot start the next run.
    if (fraction >= 1.0) {
        m_progress = m_target;
        stop();
    }
    Q_EMIT valueChanged(value());
}

} // namespace sonorell
