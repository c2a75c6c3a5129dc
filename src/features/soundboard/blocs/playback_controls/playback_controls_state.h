#pragma once

#include "common/models/situation/situation.h"
#include "features/soundboard/blocs/playback_controls/music_repeat_mode.h"

#include <QString>

#include <memory>
#include <optional>
#include <variant>

namespace sonorell {

class Local;

// What the music follows; shared by the three transport states. No value equality: every
// emitted state reaches the listeners.
class PlaybackControlsState {
public:
    PlaybackControlsState(std::shared_ptr<Local> local, Situation situation, double intensity, int mood,
        std::optional<QString> combat, MusicRepeatMode mode)
        : local(std::move(local))
        , situation(std::move(situation))
        , intensity(intensity)
        , mood(mood)
        , combat(std::move(combat))
        , mode(mode)
    {
    }

    std::shared_ptr<Local> local;
    Situation situation;
    double intensity;
    int mood;
    // The running win or lose music.
    std::optional<QString> combat;
    MusicRepeatMode mode;
};

// Copies that keep the kind of state and replace one field.
template <typename Self> class PlaybackControlsStateKind : public PlaybackControlsState {
public:
    using PlaybackControlsState::PlaybackControlsState;

    Self withLocal(std::shared_ptr<Local> value) const
    {
        return copy([&](Self& s) { s.local = std::move(value); });
    }
    // A change of situation ends the win or lose music.
    Self withSituation(Situation value) const
    {
        return copy([&](Self& s) {
            s.situation = std::move(value);
            s.combat.reset();
        });
    }
    Self withIntensity(double value) const
    {
        return copy([&](Self& s) { s.intensity = value; });
    }
    Self withMood(int value) const
    {
        return copy([&](Self& s) { s.mood = value; });
    }
    Self withCombat(std::optional<QString> value) const
    {
        return copy([&](Self& s) { s.combat = std::move(value); });
    }
    Self withMode(MusicRepeatMode value) const
    {
        return copy([&](Self& s) { s.mode = value; });
    }

private:
    template <typename Change> Self copy(Change change) const
    {
        Self next(static_cast<const Self&>(*this));
        change(next);
        return next;
    }
};

// Nothing started since construction or the last preset change.
class PlaybackControlsInitialState : public PlaybackControlsStateKind<PlaybackControlsInitialState> {
public:
    static constexpr const char* kTypeName = "PlaybackControlsInitialState";
    using PlaybackControlsStateKind::PlaybackControlsStateKind;
};

// The media controls play; music follows every change.
class PlaybackControlsPlayingState : public PlaybackControlsStateKind<PlaybackControlsPlayingState> {
public:
    static constexpr const char* kTypeName = "PlaybackControlsPlayingState";
    using PlaybackControlsStateKind::PlaybackControlsStateKind;
};

// The media controls were paused.
class PlaybackControlsStoppedState : public PlaybackControlsStateKind<PlaybackControlsStoppedState> {
public:
    static constexpr const char* kTypeName = "PlaybackControlsStoppedState";
    using PlaybackControlsStateKind::PlaybackControlsStateKind;
};

using PlaybackControlsStates
    = std::variant<PlaybackControlsInitialState, PlaybackControlsPlayingState, PlaybackControlsStoppedState>;

// The six fields of any of the three states.
const PlaybackControlsState& playbackControlsFields(const PlaybackControlsStates& state);
PlaybackControlsPlayingState playingState(const PlaybackControlsState& state);
PlaybackControlsStoppedState stoppedState(const PlaybackControlsState& state);

} // namespace sonorell
