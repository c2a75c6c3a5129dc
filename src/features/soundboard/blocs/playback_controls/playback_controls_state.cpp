/*
 * Converts between the variant of transport states and its shared fields; switching to playing or
 * stopped carries over all six fields.
 */
#include "features/soundboard/blocs/playback_controls/playback_controls_state.h"

namespace sonorell {

const PlaybackControlsState& playbackControlsFields(const PlaybackControlsStates& state)
{
    // The explicit return type yields a reference into the variant, not a copy, so it must not
    // outlive state.
    return std::visit([](const auto& kind) -> const PlaybackControlsState& { return kind; }, state);
}

PlaybackControlsPlayingState playingState(const PlaybackControlsState& s)
{
    return PlaybackControlsPlayingState(s.local, s.situation, s.intensity, s.mood, s.combat, s.mode);
}

PlaybackControlsStoppedState stoppedState(const PlaybackControlsState& s)
{
    return PlaybackControlsStoppedState(s.local, s.situation, s.intensity, s.mood, s.combat, s.mode);
}

} // namespace sonorell
