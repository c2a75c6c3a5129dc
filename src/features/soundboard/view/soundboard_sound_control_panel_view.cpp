/*
 * Fills a wheel with sound buttons from a fixed table that links each slot to its button index and
 * key parts. The finished slots go straight to the base class, which builds the wheel from them.
 */
#include "features/soundboard/view/soundboard_sound_control_panel_view.h"

#include "common/constants/gui_keys.h"

namespace sonorell {

// Indices run clockwise from north, 4 to 11 on the ring and 0 to 3 around the centre. The ring
// text goes into the key and does not follow the slot's name: innerNorthEast counts as outer. The
// table is built once, and the reference stays valid afterwards.
const std::vector<WheelPlace>& SoundboardSoundControlPanelView::soundPlaces()
{
    const QString outer = QStringLiteral("outer");
    const QString inner = QStringLiteral("inner");
    static const std::vector<WheelPlace> places {
        { &WheelSlots::outerNorth, 4, outer, QStringLiteral("north") },
        { &WheelSlots::innerNorthEast, 5, outer, QStringLiteral("north_east") },
        { &WheelSlots::outerEast, 6, outer, QStringLiteral("east") },
        { &WheelSlots::innerSouthEast, 7, outer, QStringLiteral("south_east") },
        { &WheelSlots::outerSouth, 8, outer, QStringLiteral("south") },
        { &WheelSlots::innerSouthWest, 9, outer, QStringLiteral("south_west") },
        { &WheelSlots::outerWest, 10, outer, QStringLiteral("west") },
        { &WheelSlots::innerNorthWest, 11, outer, QStringLiteral("north_west") },
        { &WheelSlots::centerSoundNorth, 0, inner, QStringLiteral("north") },
        { &WheelSlots::centerSoundEast, 1, inner, QStringLiteral("east") },
        { &WheelSlots::centerSoundSouth, 2, inner, QStringLiteral("south") },
        { &WheelSlots::centerSoundWest, 3, inner, QStringLiteral("west") },
    };
    return places;
}

// Static because it runs while the base is being initialised, before this object's own part
// exists. An empty maker leaves its slots at their defaults.
WheelSlots SoundboardSoundControlPanelView::fill(
    const WheelButtonMaker& makeSound, const WheelCenterMaker& makeCenter)
{
    WheelSlots slots;
    if (makeSound) {
        for (const WheelPlace& place : soundPlaces()) {
            // The slot is a pointer to member, so index 5 stores its button, keyed with outer and
            // north_east, in slots.innerNorthEast.
            slots.*place.slot = makeSound(place.index, getSoundButtonKey(place.ring, place.position));
        }
    }
    if (makeCenter) {
        slots.centerButton = makeCenter();
    }
    return slots;
}

SoundboardSoundControlPanelView::SoundboardSoundControlPanelView(const WheelButtonMaker& makeSound,
    const WheelCenterMaker& makeCenter, const StateHolder<EditModeState>& editMode,
    const StateHolder<SkinStates>& skin, QWidget* parent)
    : SoundboardControlWheelView(fill(makeSound, makeCenter), editMode, skin, parent)
{
    setObjectName(QStringLiteral("sounds_wheel"));
}

} // namespace sonorell
