#pragma once

#include <QString>

#include <optional>

namespace sonorell {

// What a catalogue's preview plays: the item's file location without extension, its title, and
// whether the player sounds.
class AudioPreviewState {
public:
    static constexpr const char* kTypeName = "AudioPreviewState";

    AudioPreviewState(QString url, QString title, bool isPlaying);
    static AudioPreviewState init() { return AudioPreviewState(QString(), QString(), false); }

    // What is not given stays.
    AudioPreviewState copyWith(std::optional<QString> url = std::nullopt,
        std::optional<QString> title = std::nullopt, std::optional<bool> isPlaying = std::nullopt) const;

    QString toString() const;

    QString url;
    QString title;
    bool isPlaying;
};

} // namespace sonorell
