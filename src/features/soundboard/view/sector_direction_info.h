#pragma once

#include "common/widgets/decoration/border_side_shadow.h"

#include <QList>

namespace sonorell {

enum class LabelDirection { clockwise, counterClockwise };

// The geometry of one control-wheel sector.
struct SectorDirectionInfo {
    // Centre of the label, radians: 0 at 12 o'clock, clockwise.
    double labelAngle;
    // Start of the arc, radians: 0 at 3 o'clock, clockwise (downwards on screen).
    double startAngle;
    double sweepAngle;
    // Lower sectors run their labels counter-clockwise so that they read left to right.
    LabelDirection labelDirection;
    // The side shadows the sector painters draw on this sector.
    QList<BorderSideShadow> borderShadows;
};

// The fifteen sectors: eight on the ring (cardinal "outer", diagonal "inner"), the four centre
// quarters of the sounds page and the three centre thirds of the locations page, these turned
// 0.6 degrees counter-clockwise.
struct WheelSectorDirection {
    static const SectorDirectionInfo outerNorth;
    static const SectorDirectionInfo innerNorthEast;
    static const SectorDirectionInfo outerEast;
    static const SectorDirectionInfo innerSouthEast;
    static const SectorDirectionInfo outerSouth;
    static const SectorDirectionInfo innerSouthWest;
    static const SectorDirectionInfo outerWest;
    static const SectorDirectionInfo innerNorthWest;
    static const SectorDirectionInfo centerSoundNorth;
    static const SectorDirectionInfo centerSoundEast;
    static const SectorDirectionInfo centerSoundSouth;
    static const SectorDirectionInfo centerSoundWest;
    static const SectorDirectionInfo centerNorth;
    static const SectorDirectionInfo centerWest;
    static const SectorDirectionInfo centerSouth;
};

} // namespace sonorell
