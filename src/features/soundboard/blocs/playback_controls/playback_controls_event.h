/*
 * Defines the inputs of the music transport as small value types joined in one variant, which the
 * transport dispatches by type. An event carries at most the one value that changed; its handler
 * takes everything else from the current state. Building a win, lose, repeat-mode or favorite
 * event also reports usage, so such an event should be built once for each user action.
 */
#pragma once

#include "common/models/situation/situation.h"
#include "features/soundboard/blocs/playback_controls/music_repeat_mode.h"

#include <QString>

#include <memory>
#include <optional>
#include <variant>

namespace sonorell {

// Declaring it is enough, since the location event holds it through a shared pointer.
class Local;

// Has no effect while the transport already plays. Otherwise the location's playlist is loaded
// before the music starts.
class PlaybackControlsAudioServiceStarted {
public:
    static constexpr const char* kTypeName = "PlaybackControlsAudioServiceStarted";
};

// Fades the playbacks out and also voids a start that is still waiting for its playlist.
class PlaybackControlsAudioServiceStopped {
public:
    static constexpr const char* kTypeName = "PlaybackControlsAudioServiceStopped";
};

// Moves the playlist only while music plays; when stopped, it just drops the scene marks and the
// up-next pick.
class PlaybackControlsSkipPreviousButtonPressed {
public:
    static constexpr const char* kTypeName = "PlaybackControlsSkipPreviousButtonPressed";
};

class PlaybackControlsSkipNextButtonPressed {
public:
    static constexpr const char* kTypeName = "PlaybackControlsSkipNextButtonPressed";
};

// The win and lose events report their button press when made.
class _PlaybackControlsWinningOrLosingEvent {
public:
    // On selection this becomes the state's combat music. On unselection it is only reported,
    // because the handler clears whatever is set.
    QString musicAliasProductionCode;

protected:
    // Protected, so it is built only as part of the selected or unselected event.
    explicit _PlaybackControlsWinningOrLosingEvent(QString musicAliasProductionCode);
};

class PlaybackControlsWinningOrLosingSelected : public _PlaybackControlsWinningOrLosingEvent {
public:
    static constexpr const char* kTypeName = "PlaybackControlsWinningOrLosingSelected";
    explicit PlaybackControlsWinningOrLosingSelected(QString musicAliasProductionCode)
        : _PlaybackControlsWinningOrLosingEvent(std::move(musicAliasProductionCode))
    {
    }
};

class PlaybackControlsWinningOrLosingUnSelected : public _PlaybackControlsWinningOrLosingEvent {
public:
    static constexpr const char* kTypeName = "PlaybackControlsWinningOrLosingUnSelected";
    explicit PlaybackControlsWinningOrLosingUnSelected(QString musicAliasProductionCode)
        : _PlaybackControlsWinningOrLosingEvent(std::move(musicAliasProductionCode))
    {
    }
};

// Brings the transport back to its initial state with location, situation, levels, combat music
// and repeat mode kept.
class PlaybackControlsPresetChanged {
public:
    static constexpr const char* kTypeName = "PlaybackControlsPresetChanged";
};

class PlaybackControlsLocalChanged {
public:
    static constexpr const char* kTypeName = "PlaybackControlsLocalChanged";
    explicit PlaybackControlsLocalChanged(std::shared_ptr<Local> local)
        : local(std::move(local))
    {
    }
    // May be null, in which case the transport keeps its present playlist.
    std::shared_ptr<Local> local;
};

class PlaybackControlsSituationChanged {
public:
    static constexpr const char* kTypeName = "PlaybackControlsSituationChanged";
    explicit PlaybackControlsSituationChanged(Situation situation)
        : situation(std::move(situation))
    {
    }
    // Its id decides both the music curve and the period after which the playlist advances.
    Situation situation;
};

class PlaybackControlsRepeatModeChanged {
public:
    static constexpr const char* kTypeName = "PlaybackControlsRepeatModeChanged";
    explicit PlaybackControlsRepeatModeChanged(MusicRepeatMode mode);
    MusicRepeatMode mode;
};

// The handler does nothing with it; the usage report made on construction is its whole effect.
class PlaybackControlsFavoriteChanged {
public:
    static constexpr const char* kTypeName = "PlaybackControlsFavoriteChanged";
    explicit PlaybackControlsFavoriteChanged(bool favorite);
    bool favorite;
};

// The value is recorded for recovery as well as applied.
class PlaybackControlsIntensityChanged {
public:
    static constexpr const char* kTypeName = "PlaybackControlsIntensityChanged";
    explicit PlaybackControlsIntensityChanged(double intensity)
        : intensity(intensity)
    {
    }
    double intensity;
};

class PlaybackControlsMoodChanged {
public:
    static constexpr const char* kTypeName = "PlaybackControlsMoodChanged";
    explicit PlaybackControlsMoodChanged(int mood)
        : mood(mood)
    {
    }
    // A whole number here, though it is sent on to the playback service as a double too.
    int mood;
};

// This level is not kept in the transport's state, and it is passed on only while music plays.
class PlaybackControlsGlobalIntensityChanged {
public:
    static constexpr const char* kTypeName = "PlaybackControlsGlobalIntensityChanged";
    explicit PlaybackControlsGlobalIntensityChanged(double intensity)
        : intensity(intensity)
    {
    }
    double intensity;
};

// Added by the transport itself 250 ms after a scene is applied, not by a button.
class PlaybackControlsSceneMusicSelected {
public:
    static constexpr const char* kTypeName = "PlaybackControlsSceneMusicSelected";
    explicit PlaybackControlsSceneMusicSelected(std::optional<QString> musicAliasProductionCode)
        : musicAliasProductionCode(std::move(musicAliasProductionCode))
    {
    }
    // Empty when the scene names no music; an empty code in the scene is turned into this before
    // the event is built.
    std::optional<QString> musicAliasProductionCode;
};

// While music plays, the picked one is selected at once; while stopped, it waits for the next
// start.
class PlaybackControlsMusicListMusicSelected {
public:
    static constexpr const char* kTypeName = "PlaybackControlsMusicListMusicSelected";
    explicit PlaybackControlsMusicListMusicSelected(QString musicAliasProductionCode)
        : musicAliasProductionCode(std::move(musicAliasProductionCode))
    {
    }
    QString musicAliasProductionCode;
};

// In the order the transport registers their handlers.
using PlaybackControlsEvent = std::variant<PlaybackControlsAudioServiceStarted,
    PlaybackControlsAudioServiceStopped, PlaybackControlsSkipPreviousButtonPressed,
    PlaybackControlsSkipNextButtonPressed, PlaybackControlsWinningOrLosingSelected,
    PlaybackControlsWinningOrLosingUnSelected, PlaybackControlsPresetChanged, PlaybackControlsLocalChanged,
    PlaybackControlsSituationChanged, PlaybackControlsRepeatModeChanged, PlaybackControlsFavoriteChanged,
    PlaybackControlsIntensityChanged, PlaybackControlsMoodChanged, PlaybackControlsGlobalIntensityChanged,
    PlaybackControlsSceneMusicSelected, PlaybackControlsMusicListMusicSelected>;

} // namespace sonorell
