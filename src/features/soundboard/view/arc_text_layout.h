#pragma once

#include "features/soundboard/view/sector_direction_info.h"

#include <QFont>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <vector>

namespace sonorell {

// Where the letters stand against their arc: wholly outside it, or centred on it.
enum class ArcPlacement { outside, centred };

// One grapheme cluster placed on an arc.
struct ArcGlyph {
    QString text;
    // The angle of the glyph's centre: 0 at 12 o'clock, clockwise.
    double angle = 0;
    // The middle of the glyph's baseline, relative to the circle's centre.
    QPointF position;
    // How far the glyph is turned, clockwise, radians.
    double rotation = 0;
    double advance = 0;
};

struct ArcLine {
    QString text;
    double radius = 0;
    ArcPlacement placement = ArcPlacement::outside;
    std::vector<ArcGlyph> glyphs;
};

// Sector labels laid out letter by letter along arcs around the button's centre. Pure: the font
// gives the advances (from the widths of each prefix, so kerning holds), nothing is drawn.
namespace ArcText {

// Split at runs of white space.
QStringList words(const QString& text);
// The lines a label names itself with line breaks (an empty slot's hint), or else its words.
QStringList labelParts(const QString& text);

// The smallest size a label is drawn at: smaller letters, turned along an arc, cannot be read.
inline constexpr double kMinFontSize = 10;
// The labels' size: the window's responsive size, but never below the smallest that reads.
double labelFontSize(double responsiveSize);
// The labels' font: "poppins" at the size.
QFont labelFont(double fontSize);

// The text centred on labelAngle along one arc, running in the direction given.
ArcLine layoutLine(const QString& text, double radius, double labelAngle, LabelDirection direction,
    ArcPlacement placement, const QFont& font);

// Every line stays inside its sector: a single word too long for its arc wraps at a break
// opportunity onto the arcs of a two-word label. Where a line does not fit its arc, the label's
// lines are spread over up to four arcs (between words, then at break opportunities), stacked one
// font size apart and moved outwards, where the arcs are longer, as far as they must, within the
// sector's room: from the inner disc to the ring's edge on the ring, from the centre's button to
// the inner disc's edge in the centre. An empty slot's hint gives up its how-to line before any
// of its lines is broken, keeping what belongs there. Only a label that fits in none of these
// ways stays on its own arcs, each line that does not fit ending in an ellipsis. Each choice holds
// for the label read either way round, so sectors alike but for their reading direction (the
// lower ones read counter-clockwise) show the same lines.

// A location: one arc at 0.725 r, or the first word and the rest on an outer (0.725 r + half the
// font size) and an inner arc (0.725 r - 7), the first word always reading above the rest.
std::vector<ArcLine> locationLabel(
    const QString& text, double r, const SectorDirectionInfo& sector, const QFont& font);

// A sound: one arc at the base radius (7/12 r in the centre, 0.725 r on the ring), or the first
// three words each centred on an arc of its own, one font size apart.
std::vector<ArcLine> soundLabel(
    const QString& text, double r, bool isCenter, const SectorDirectionInfo& sector, const QFont& font);

// A situation: one arc at 7/12 r.
std::vector<ArcLine> situationLabel(
    const QString& text, double r, const SectorDirectionInfo& sector, const QFont& font);

} // namespace ArcText

} // namespace sonorell
