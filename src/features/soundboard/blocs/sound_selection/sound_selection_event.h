#pragma once

#include <memory>
#include <variant>

namespace sonorell {

class Sound;

// A sound button of the wheel, 0 to 11, outside edit mode.
class SoundSelectionSoundButtonPressed {
public:
    static constexpr const char* kTypeName = "SoundSelectionSoundButtonPressed";
    explicit SoundSelectionSoundButtonPressed(int buttonIndex)
        : buttonIndex(buttonIndex)
    {
    }
    int buttonIndex;
};

// A sound of the sound list.
class SoundSelectionSoundListPressed {
public:
    static constexpr const char* kTypeName = "SoundSelectionSoundListPressed";
    SoundSelectionSoundListPressed(std::shared_ptr<Sound> sound, int listIndex)
        : sound(std::move(sound))
        , listIndex(listIndex)
    {
    }
    std::shared_ptr<Sound> sound;
    int listIndex;
};

using SoundSelectionEvents = std::variant<SoundSelectionSoundButtonPressed, SoundSelectionSoundListPressed>;

} // namespace sonorell
