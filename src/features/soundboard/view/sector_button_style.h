#pragma once

#include "common/widgets/painting/custom_painter.h"
#include "engine_binding/model/kesa_playback_state.h"
#include "features/soundboard/view/sector_direction_info.h"

#include <QColor>
#include <QGradientStops>

#include <memory>

namespace sonorell {

enum class SectorButtonKind { location, situation, sound };
// The three wheel painters: WheelSectorPainter, WheelPressedSectorPainter, WheelBoarderSectorPainter.
enum class SectorPainterKind { flat, pressed, border };

// What decides a sector button's look.
struct SectorLook {
    SectorButtonKind kind = SectorButtonKind::location;
    KesaPlaybackState playback = KesaPlaybackState::stopped;
    bool selected = false;
    // Locations only: the button's location is one of an indecisive pair.
    bool indecisive = false;
    // Sounds only: one of the four centre quarters.
    bool center = false;
    bool legacy = false;

    friend bool operator==(const SectorLook&, const SectorLook&) = default;
};

// The painter a look chooses and the colours it hands it.
struct SectorStyle {
    SectorPainterKind painter = SectorPainterKind::flat;
    // The flat colour, the pressed painter's outer colour or the border painter's rim.
    QColor color {};
    QColor inner {};
    QColor ring {};
    // The flat painter's separator gradient.
    QGradientStops gradient {};
    QColor lightShadow = Qt::transparent;
    QColor darkShadow = Qt::transparent;
    // Whether the sector's side shadows are drawn.
    bool sideShadows = false;

    friend bool operator==(const SectorStyle&, const SectorStyle&) = default;

    // The painter for a sector; the radius is half the width the button is given.
    std::shared_ptr<const CustomPainter> makePainter(const SectorDirectionInfo& sector, double radius) const;
};

// Reads the palette as it is now, so a skin change shows at the next call.
SectorStyle sectorStyle(const SectorLook& look);
QColor sectorLabelColor(const SectorLook& look);

// Starting, playing and stopping light a button; a playback not yet reported counts as stopped.
bool isSounding(KesaPlaybackState state);

} // namespace sonorell
