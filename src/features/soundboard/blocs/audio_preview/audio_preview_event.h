#pragma once

#include <QString>

#include <variant>

namespace sonorell {

// Plays the item whose file location (asset folder and asset name, below the content folder)
// lacks the extension: the first audio file kind found there is played.
class AudioPreviewPlayed {
public:
    static constexpr const char* kTypeName = "AudioPreviewPlayed";
    AudioPreviewPlayed(QString location, QString title, double volume)
        : location(std::move(location))
        , title(std::move(title))
        , volume(volume)
    {
    }
    QString location;
    QString title;
    double volume;
};

class AudioPreviewStopped {
public:
    static constexpr const char* kTypeName = "AudioPreviewStopped";
};

class AudioPreviewPlayerStateChanged {
public:
    static constexpr const char* kTypeName = "AudioPreviewPlayerStateChanged";
    explicit AudioPreviewPlayerStateChanged(bool playing)
        : playing(playing)
    {
    }
    bool playing;
};

using AudioPreviewEvents
    = std::variant<AudioPreviewPlayed, AudioPreviewStopped, AudioPreviewPlayerStateChanged>;

// The first kind also takes the sound volume factor, as the engine's sound stack does.
enum class AudioPreviewKind { sound, location };

// The audio file kinds a preview looks for, in the order tried.
enum class AudioPlaySupportType { mp3, wav, ogg, aac, opus, flac };

} // namespace sonorell
