#pragma once

#include <QList>
#include <QString>

namespace sonorell {

// What a button of the operating system's media controls does.
enum class MediaAction { skipToPrevious, play, pause, skipToNext };

// One of the standard buttons that the media controls show.
struct MediaControl {
    QString label;
    MediaAction action = MediaAction::play;

    static MediaControl skipToPrevious()
    {
        return { QStringLiteral("Previous"), MediaAction::skipToPrevious };
    }
    static MediaControl play() { return { QStringLiteral("Play"), MediaAction::play }; }
    static MediaControl pause() { return { QStringLiteral("Pause"), MediaAction::pause }; }
    static MediaControl skipToNext() { return { QStringLiteral("Next"), MediaAction::skipToNext }; }

    bool operator==(const MediaControl&) const = default;
};

// Idle: nothing is loaded for playing; ready: the player can play at once.
enum class AudioProcessingState { idle, ready };

// The play state that the media controls show.
struct PlaybackState {
    bool playing = false;
    QList<MediaControl> controls;
    AudioProcessingState processingState = AudioProcessingState::idle;

    bool offers(MediaAction action) const
    {
        for (const MediaControl& control : controls) {
            if (control.action == action) {
                return true;
            }
        }
        return false;
    }

    // Play and pause are one switch: either button makes both usable.
    bool offersPlayPause() const { return offers(MediaAction::play) || offers(MediaAction::pause); }

    bool operator==(const PlaybackState&) const = default;
};

} // namespace sonorell
