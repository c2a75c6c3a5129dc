/*
 * Defines the fixed geometry of the wheel's sectors as shared constants. Label angles count from
 * 12 o'clock and arc angles from 3 o'clock, so an arc starts at the label angle minus a quarter
 * turn and half the sweep. For outerNorth that is 0 - pi/2 - pi/8 = -5pi/8. A changed label angle
 * or sweep therefore needs a matching start angle.
 */
#include "features/soundboard/view/sector_direction_info.h"

#include <numbers>

namespace sonorell {

namespace {

constexpr double kPi = std::numbers::pi;
using enum BorderSideShadow;
constexpr LabelDirection kCw = LabelDirection::clockwise;
constexpr LabelDirection kCcw = LabelDirection::counterClockwise;

} // namespace

// Each angle is its expression evaluated left to right in double precision; the stored values
// depend on that order.
const SectorDirectionInfo WheelSectorDirection::outerNorth { 0, -5 * kPi / 8, kPi / 4, kCw,
    { rightLightShadow, topDarkShadow } };
const SectorDirectionInfo WheelSectorDirection::innerNorthEast { kPi / 4, -3 * kPi / 8, kPi / 4, kCw,
    { leftDarkShadow, rightLightShadow } };
const SectorDirectionInfo WheelSectorDirection::outerEast { kPi / 2, -kPi / 8, kPi / 4, kCw,
    { leftDarkShadow, topLightShadow } };
const SectorDirectionInfo WheelSectorDirection::innerSouthEast { 3 * kPi / 4, kPi / 8, kPi / 4, kCcw,
    { topLightShadow } };
const SectorDirectionInfo WheelSectorDirection::outerSouth { kPi, 3 * kPi / 8, kPi / 4, kCcw,
    { rightDarkShadow, topLightShadow } };
const SectorDirectionInfo WheelSectorDirection::innerSouthWest { -3 * kPi / 4, 5 * kPi / 8, kPi / 4, kCcw,
    { rightDarkShadow, leftLightShadow } };
// The rule gives -9pi/8 here; the stored 7pi/8 is the same direction one full turn later.
const SectorDirectionInfo WheelSectorDirection::outerWest { -kPi / 2, 7 * kPi / 8, kPi / 4, kCw,
    { leftLightShadow, rightDarkShadow, topDarkShadow } };
const SectorDirectionInfo WheelSectorDirection::innerNorthWest { -kPi / 4, -7 * kPi / 8, kPi / 4, kCw,
    { topDarkShadow } };
const SectorDirectionInfo WheelSectorDirection::centerSoundNorth { 0, -3 * kPi / 4, kPi / 2, kCw,
    { rightLightShadow, topDarkShadow } };
const SectorDirectionInfo WheelSectorDirection::centerSoundEast { kPi / 2, -kPi / 4, kPi / 2, kCw,
    { leftDarkShadow, rightLightShadow, topLightShadow } };
const SectorDirectionInfo WheelSectorDirection::centerSoundSouth { kPi, kPi / 4, kPi / 2, kCcw,
    { rightDarkShadow, topLightShadow } };
const SectorDirectionInfo WheelSectorDirection::centerSoundWest { -kPi / 2, 3 * kPi / 4, kPi / 2, kCw,
    { leftLightShadow, rightDarkShadow, topDarkShadow } };
// The label angle 2pi points to 12 o'clock just as 0 does. The pi/300 term is the 0.6 degree turn,
// applied to the arc but not to the label.
const SectorDirectionInfo WheelSectorDirection::centerNorth { 2 * kPi, -5 * kPi / 6 - kPi / 300, 2 * kPi / 3,
    kCw, { rightLightShadow, leftDarkShadow } };
// Adds two sweeps to centerNorth's start: -150.6 + 240 = 89.4 degrees. centerSouth adds one sweep
// and starts at -30.6, so the thirds meet without a gap.
const SectorDirectionInfo WheelSectorDirection::centerWest { -2 * kPi / 3,
    -5 * kPi / 6 - kPi / 300 + 4 * kPi / 3, 2 * kPi / 3, kCcw, { rightDarkShadow, leftLightShadow } };
const SectorDirectionInfo WheelSectorDirection::centerSouth { 2 * kPi / 3,
    -5 * kPi / 6 - kPi / 300 + 2 * kPi / 3, 2 * kPi / 3, kCcw, { rightDarkShadow, topLightShadow } };

} // namespace sonorell
