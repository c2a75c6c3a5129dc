/*
 * Describes the locations page as two tables, each row pairing a member of WheelSlots with the
 * index and the key name of its button. fill() walks the tables, calls the caller's factories and
 * stores the widgets, and the constructor hands the result to the wheel, which does the layout and
 * the pointer handling.
 */
#include "features/soundboard/view/soundboard_main_control_panel_view.h"

#include "common/constants/gui_keys.h"

namespace sonorell {

// Indices run clockwise from north, even ones in the outer slots and odd ones in the inner: 0 is
// outerNorth, 3 is innerSouthEast. The table is built on first use and lives on, so the reference
// stays valid.
const std::vector<WheelPlace>& SoundboardMainControlPanelView::locationPlaces()
{
    static const std::vector<WheelPlace> places {
        { &WheelSlots::outerNorth, 0, {}, QStringLiteral("north") },
        { &WheelSlots::innerNorthEast, 1, {}, QStringLiteral("north_east") },
        { &WheelSlots::outerEast, 2, {}, QStringLiteral("east") },
        { &WheelSlots::innerSouthEast, 3, {}, QStringLiteral("south_east") },
        { &WheelSlots::outerSouth, 4, {}, QStringLiteral("south") },
        { &WheelSlots::innerSouthWest, 5, {}, QStringLiteral("south_west") },
        { &WheelSlots::outerWest, 6, {}, QStringLiteral("west") },
        { &WheelSlots::innerNorthWest, 7, {}, QStringLiteral("north_west") },
    };
    return places;
}

const std::vector<WheelPlace>& SoundboardMainControlPanelView::situationPlaces()
{
    // These run the other way round, north, west, south; the wheel has no east slot in this group.
    static const std::vector<WheelPlace> places {
        { &WheelSlots::centerNorth, 0, {}, QStringLiteral("relaxed") },
        { &WheelSlots::centerWest, 1, {}, QStringLiteral("action") },
        { &WheelSlots::centerSouth, 2, {}, QStringLiteral("suspense") },
    };
    return places;
}

WheelSlots SoundboardMainControlPanelView::fill(const WheelButtonMaker& makeLocation,
    const WheelButtonMaker& makeSituation, const WheelCenterMaker& makeCenter)
{
    WheelSlots slots;
    // An empty factory leaves its whole group of slots null, which the wheel takes as unfilled.
    if (makeLocation) {
        for (const WheelPlace& place : locationPlaces()) {
            slots.*place.slot = makeLocation(place.index, getLocalAmbienceButtonKey(place.position));
        }
    }
    if (makeSituation) {
        for (const WheelPlace& place : situationPlaces()) {
            slots.*place.slot = makeSituation(place.index, getSituationButtonKey(place.position));
        }
    }
    if (makeCenter) {
        slots.centerButton = makeCenter();
    }
    return slots;
}

// fill() runs before the base class is constructed, so it has to stay static and the factories
// cannot be given the wheel as parent.
SoundboardMainControlPanelView::SoundboardMainControlPanelView(const WheelButtonMaker& makeLocation,
    const WheelButtonMaker& makeSituation, const WheelCenterMaker& makeCenter,
    const StateHolder<EditModeState>& editMode, const StateHolder<SkinStates>& skin, QWidget* parent)
    : SoundboardControlWheelView(fill(makeLocation, makeSituation, makeCenter), editMode, skin, parent)
{
    setObjectName(QStringLiteral("locations_wheel"));
}

} // namespace sonorell
