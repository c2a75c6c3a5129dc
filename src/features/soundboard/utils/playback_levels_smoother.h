#pragma once

#include "features/soundboard/utils/playback_levels_smoothee.h"
#include "utils/time/clock.h"
#include "utils/time/periodic_timer.h"
#include "utils/time/timeout_scheduler.h"

#include <QList>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace sonorell {

class KesaPagePlayback;

// Moves the layer levels of many page playbacks over one shared time window with one periodic
// timer, however many playbacks move. The smoothees are kept in insertion order, one per playback,
// until the window ends; a cancelled timer keeps them, so a later change of the same playback goes
// on from the levels it wrote last.
class PlaybackLevelsSmoother {
public:
    static constexpr const char* kTypeName = "PlaybackLevelsSmoother";

    using InitialLevels = std::function<QList<double>()>;

    explicit PlaybackLevelsSmoother(std::shared_ptr<const IClock> clock = systemClock(),
        ITimeoutScheduler& scheduler = defaultTimeoutScheduler());

    // New targets for the playback; `initialLevels` is asked only for a playback without a smoothee.
    void resetSmoothee(const std::shared_ptr<KesaPagePlayback>& playback, const QList<double>& targetLevels,
        const InitialLevels& initialLevels);
    // Opens a new window from now, in which every smoothee moves from its start levels. A running
    // timer keeps its interval; otherwise one starts with `interval` (0 or less raises ArgumentError).
    void scheduleTimer(std::chrono::milliseconds totalTime, std::chrono::milliseconds interval);
    void cancelTimer();
    bool isTimerActive() const { return m_timer.isActive(); }

private:
    void tick();

    std::shared_ptr<const IClock> m_clock;
    PeriodicTimer m_timer;
    std::vector<PlaybackLevelsSmoothee> m_smoothees;
    std::chrono::milliseconds m_windowStart { 0 };
    std::chrono::milliseconds m_windowEnd { 0 };
};

} // namespace sonorell
