#pragma once

#include "features/soundboard/view/soundboard_control_wheel_view.h"

#include <QString>

#include <functional>
#include <vector>

namespace sonorell {

// Makes the button of a slot index with the given key.
using WheelButtonMaker = std::function<QWidget*(int index, const QString& key)>;
// Makes a wheel's centre button.
using WheelCenterMaker = std::function<QWidget*()>;

// Where a button of a wheel page sits: the slot index its factory takes and the key name.
struct WheelPlace {
    QWidget* WheelSlots::*slot;
    int index;
    QString ring;
    QString position;
};

// The locations page: eight location buttons around the three situation buttons, the music list's
// button in the centre.
class SoundboardMainControlPanelView : public SoundboardControlWheelView {
    Q_OBJECT

public:
    static const std::vector<WheelPlace>& locationPlaces();
    static const std::vector<WheelPlace>& situationPlaces();

    SoundboardMainControlPanelView(const WheelButtonMaker& makeLocation,
        const WheelButtonMaker& makeSituation, const WheelCenterMaker& makeCenter,
        const StateHolder<EditModeState>& editMode, const StateHolder<SkinStates>& skin,
        QWidget* parent = nullptr);

private:
    static WheelSlots fill(const WheelButtonMaker& makeLocation, const WheelButtonMaker& makeSituation,
        const WheelCenterMaker& makeCenter);
};

} // namespace sonorell
