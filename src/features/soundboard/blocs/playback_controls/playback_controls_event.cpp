/*
 * Holds the event constructors that have a side effect: each reports to usage tracking as the
 * event is built, before any handler sees it, so an event that is built but not added still
 * counts.
 */
#include "features/soundboard/blocs/playback_controls/playback_controls_event.h"

#include "common/services/usage_tracking/usage_tracker.h"

namespace sonorell {

_PlaybackControlsWinningOrLosingEvent::_PlaybackControlsWinningOrLosingEvent(QString musicAliasProductionCode)
    : musicAliasProductionCode(std::move(musicAliasProductionCode))
{
    // Reads the member through this, because the parameter of the same name has already been moved
    // from.
    UsageTracker::instance().report(UsageEvent::WinLooseButtonPressed,
        UsageTrackerData(QStringLiteral("musicAliasProductionCode : ") + this->musicAliasProductionCode));
}

PlaybackControlsRepeatModeChanged::PlaybackControlsRepeatModeChanged(MusicRepeatMode mode)
    : mode(mode)
{
    UsageTracker::instance().report(UsageEvent::RepeatModeChanged,
        UsageTrackerData(
            mode == MusicRepeatMode::playlist ? QStringLiteral("playlist") : QStringLiteral("single")));
}

PlaybackControlsFavoriteChanged::PlaybackControlsFavoriteChanged(bool favorite)
    : favorite(favorite)
{
    UsageTracker::instance().report(UsageEvent::FavoriteButton,
        UsageTrackerData(favorite ? QStringLiteral("true") : QStringLiteral("false")));
}

} // namespace sonorell
