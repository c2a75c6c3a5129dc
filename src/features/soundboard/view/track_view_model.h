#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace sonorell {

class Local;
class LocalAlias;
class Sound;
class SoundAlias;

// What a catalogue row shows of an alias and where its preview file lies.
class TrackViewModel {
public:
    static constexpr const char* kEmptyLocation
        = "This slot is empty. Choose a location from the catalog below.";
    static constexpr const char* kEmptySound = "This slot is empty. Choose a sound from the catalog below.";
    static constexpr const char* kNoDescription = "empty description";

    static TrackViewModel fromLocalAlias(const LocalAlias& alias);
    static TrackViewModel fromSoundAlias(const SoundAlias& alias);
    // The empty-slot placeholder for none.
    static TrackViewModel fromLocal(const std::shared_ptr<Local>& local);
    static TrackViewModel fromSound(const std::shared_ptr<Sound>& sound);

    // The name without any "#".
    QString title;
    QString description;
    // The asset's folder and name below the content folder, without extension; none when the
    // alias names no safe location.
    std::optional<QString> assetLocation;
    bool isEmpty = false;

    friend bool operator==(const TrackViewModel&, const TrackViewModel&) = default;
};

} // namespace sonorell
