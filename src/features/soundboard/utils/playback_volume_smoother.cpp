/*
 * Steps one value towards a target on a timer, handing each step to a callback and keeping the
 * last value as the origin of the next step or move.
 */
#include "features/soundboard/utils/playback_volume_smoother.h"

#include "features/soundboard/utils/smoothing_progress.h"

namespace sonorell {

PlaybackVolumeSmoother::PlaybackVolumeSmoother(
    std::chrono::milliseconds interval, std::shared_ptr<const IClock> clock, ITimeoutScheduler& scheduler)
    : m_interval(interval)
    , m_clock(std::move(clock))
    , m_timer(scheduler)
{
    PeriodicTimer::requirePositive(interval, QStringLiteral("interval"));
}

void PlaybackVolumeSmoother::call(std::function<void(double)> action, double startValue, double endValue,
    std::chrono::milliseconds volumeChangingTime)
{
    const auto start = m_clock->now();
    const auto end = start + volumeChangingTime;
    m_timer.start(m_interval, [this, action = std::move(action), startValue, endValue, start, end] {
        const auto now = m_clock->now();
        // The origin is the last value, so steps compound: from 0 to 1, progress 0.5 gives 0.5,
        // and progress 0.75 then gives 0.5 + 0.5 * 0.75 = 0.875.
        const double origin = m_current.value_or(startValue);
        const double value = origin + (endValue - origin) * smoothingProgress(now, start, end);
        m_current = value;
        if (now >= end) {
            m_timer.cancel();
        }
        // Last: the callback may start a new move or reset this one.
        action(value);
    });
}

void PlaybackVolumeSmoother::reset()
{
    m_timer.cancel();
    // If the value stayed, the next call would ignore its startValue.
    m_current.reset();
}

} // namespace sonorell
