#pragma once

#include "features/soundboard/view/soundboard_main_control_panel_view.h"

namespace sonorell {

// The sounds page: eight sound buttons on the ring, four around the centre, the sound list's
// button in the middle.
class SoundboardSoundControlPanelView : public SoundboardControlWheelView {
    Q_OBJECT

public:
    static const std::vector<WheelPlace>& soundPlaces();

    SoundboardSoundControlPanelView(const WheelButtonMaker& makeSound, const WheelCenterMaker& makeCenter,
        const StateHolder<EditModeState>& editMode, const StateHolder<SkinStates>& skin,
        QWidget* parent = nullptr);

private:
    static WheelSlots fill(const WheelButtonMaker& makeSound, const WheelCenterMaker& makeCenter);
};

} // namespace sonorell
