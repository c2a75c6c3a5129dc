/*
 * Fades the layer levels of several playbacks together. Callers set targets per playback and open
 * a time window; setting targets moves nothing until the timer runs. Each tick then writes every
 * playback's levels for the progress reached, and the tick at the window's end drops the
 * smoothees.
 */
#include "features/soundboard/utils/playback_levels_smoother.h"

#include "engine_binding/playback/kesa_page_playback.h"
#include "features/soundboard/utils/smoothing_progress.h"

#include <algorithm>

namespace sonorell {

PlaybackLevelsSmoother::PlaybackLevelsSmoother(
    std::shared_ptr<const IClock> clock, ITimeoutScheduler& scheduler)
    : m_clock(std::move(clock))
    , m_timer(scheduler)
{
}

void PlaybackLevelsSmoother::resetSmoothee(const std::shared_ptr<KesaPagePlayback>& playback,
    const QList<double>& targetLevels, const InitialLevels& initialLevels)
{
    const auto found = std::find_if(m_smoothees.begin(), m_smoothees.end(),
        [&](const PlaybackLevelsSmoothee& smoothee) { return smoothee.playback() == playback; });
    if (found != m_smoothees.end()) {
        found->reset(targetLevels);
        return;
    }
    m_smoothees.emplace_back(playback, initialLevels(), targetLevels);
}

void PlaybackLevelsSmoother::scheduleTimer(
    std::chrono::milliseconds totalTime, std::chrono::milliseconds interval)
{
    m_windowStart = m_clock->now();
    m_windowEnd = m_windowStart + totalTime;
    // A running timer needs no restart, because tick reads the window members afresh and so
    // follows the new window from its next run.
    if (!m_timer.isActive()) {
        m_timer.start(interval, [this] { tick(); });
    }
}

void PlaybackLevelsSmoother::cancelTimer()
{
    m_timer.cancel();
}

void PlaybackLevelsSmoother::tick()
{
    const auto now = m_clock->now();
    const double t = smoothingProgress(now, m_windowStart, m_windowEnd);
    for (PlaybackLevelsSmoothee& smoothee : m_smoothees) {
        smoothee.apply(t);
    }
    // Checked after the levels are written, so the last tick still applies its progress.
    if (now >= m_windowEnd) {
        m_timer.cancel();
        m_smoothees.clear();
    }
}

} // namespace sonorell
