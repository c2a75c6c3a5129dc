/*
 * Turns a button's state into colours, and those colours into a wheel painter. sectorStyle
 * dispatches on the button kind to one function per kind, which picks flat, pressed or border and
 * fills in the fields that painter uses; makePainter then combines the result with a sector's
 * angles and shadows. Styles are plain comparable values, so a look can be evaluated without
 * painting anything.
 */
#include "features/soundboard/view/sector_button_style.h"

#include "common/constants/accent_colors.h"
#include "common/constants/gradient_colors.h"
#include "common/constants/main_colors.h"
#include "common/extensions/color_extension.h"
#include "common/widgets/wheel/wheel_boarder_sector_painter.h"
#include "common/widgets/wheel/wheel_pressed_sector_painter.h"
#include "common/widgets/wheel/wheel_sector_painter.h"

#include <QLinearGradient>

namespace sonorell {

namespace {

// These two colours are fixed, while the MainColors entries are read at each call. fromRgba takes
// the alpha byte from the value, so both are opaque.
const QColor kLegacyInner = QColor::fromRgba(0xFF1E1E21);
const QColor kLegacyOuter = QColor::fromRgba(0xFF36353C);

QColor white(double opacity)
{
    return withOpacity(Qt::white, opacity);
}
QColor dark(int r, int g, int b)
{
    return withOpacity(QColor(r, g, b), 0.9);
}

QGradientStops stops(QColor first, double firstStop, QColor second, double secondStop)
{
    return { { firstStop, first }, { secondStop, second } };
}

// The colours of the soundboard's background gradient, at the stops of the centre sectors.
QGradientStops backgroundStops()
{
    return stops(MainColors::soundboardBackground2, 0.1, MainColors::soundboardBackground1, 0.5);
}

// The order of the tests sets the priority: indecisive wins over playback and selection, and
// playback wins over selection. A location that is indecisive, playing and selected therefore
// still gets the indecisive border, whether or not the look is legacy.
SectorStyle locationStyle(const SectorLook& look)
{
    if (look.indecisive) {
        return { .painter = SectorPainterKind::border,
            .color = MainColors::middle1,
            .inner = kLegacyInner,
            .ring = AccentColors::color1,
            .sideShadows = true };
    }
    if (!isSounding(look.playback)) {
        if (look.selected) {
            return { .painter = SectorPainterKind::pressed,
                .color = MainColors::middle1,
                .inner = look.legacy ? kLegacyInner : MainColors::middle2,
                .lightShadow = white(0.5),
                .darkShadow = dark(18, 18, 20),
                .sideShadows = true };
        }
        return { .painter = SectorPainterKind::flat,
            .color = MainColors::middle1,
            .gradient
            = stops(MainColors::middle1, 0.55, look.legacy ? kLegacyInner : MainColors::circleButton, 0.8) };
    }
    // Among sounding locations, selection changes the inner colour, while the ring shows the
    // playback state.
    QColor inner = MainColors::middle1;
    if (look.selected) {
        inner = look.legacy ? kLegacyInner : MainColors::playingColorOutsideWheel();
    }
    // Starting has its own ring colour; playing and stopping share the accent. The side shadows
    // are left out only for an unselected legacy button.
    return { .painter = SectorPainterKind::border,
        .color = look.legacy ? MainColors::middle1 : MainColors::middle2,
        .inner = inner,
        .ring = look.playback == KesaPlaybackState::starting ? MainColors::light1 : AccentColors::color1,
        .lightShadow = white(0.5),
        .darkShadow = dark(18, 18, 20),
        .sideShadows = look.selected || !look.legacy };
}

// Here a is the inner colour and b the outer one. A sounding button that isn't selected uses b for
// both, so only its ring sets it apart; selecting it brings a inside.
SectorStyle situationStyle(const SectorLook& look)
{
    const QColor a = look.legacy ? kLegacyInner : MainColors::middle1;
    const QColor b = look.legacy ? kLegacyOuter : MainColors::middle2;
    const QColor d = look.legacy ? dark(18, 18, 20) : dark(9, 9, 9);
    if (!isSounding(look.playback)) {
        if (look.selected) {
            return { .painter = SectorPainterKind::pressed,
                .color = b,
                .inner = a,
                .lightShadow = white(0.5),
                .darkShadow = d,
                .sideShadows = true };
        }
        return { .painter = SectorPainterKind::flat, .color = b, .gradient = backgroundStops() };
    }
    return { .painter = SectorPainterKind::border,
        .color = b,
        .inner = look.selected ? a : b,
        .ring = look.playback == KesaPlaybackState::starting ? MainColors::light1 : AccentColors::color2,
        .lightShadow = white(0.5),
        .darkShadow = d,
        .sideShadows = look.selected || !look.legacy };
}

// Selection plays no part for sounds: a sounding button is pressed and a silent one flat.
SectorStyle soundStyle(const SectorLook& look)
{
    // The legacy colour replaces the centre distinction made here, yet the flat gradient below
    // still differs between centre and ring.
    QColor f = look.center ? MainColors::middle2 : MainColors::middle1;
    if (look.legacy) {
        f = kLegacyOuter;
    }
    if (!isSounding(look.playback)) {
        return { .painter = SectorPainterKind::flat,
            .color = f,
            .gradient = look.center ? backgroundStops()
                                    : stops(MainColors::middle1, 0.55,
                                        look.legacy ? kLegacyInner : MainColors::circleButton, 0.8) };
    }
    QColor inner = look.center ? MainColors::middle1 : MainColors::playingColorOutsideWheel();
    if (look.legacy) {
        inner = MainColors::circleButton;
    }
    return { .painter = SectorPainterKind::pressed,
        .color = f,
        .inner = inner,
        .lightShadow = white(0.7),
        .darkShadow = look.legacy ? dark(18, 18, 20) : dark(18, 18, 18),
        .sideShadows = true };
}

} // namespace

bool isSounding(KesaPlaybackState state)
{
    return state == KesaPlaybackState::starting || state == KesaPlaybackState::playing
        || state == KesaPlaybackState::stopping;
}

SectorStyle sectorStyle(const SectorLook& look)
{
    switch (look.kind) {
    case SectorButtonKind::location:
        return locationStyle(look);
    case SectorButtonKind::situation:
        return situationStyle(look);
    case SectorButtonKind::sound:
        return soundStyle(look);
    }
    // Reached only if kind holds a value outside the enumeration; the result is then a default
    // flat style without valid colours.
    return {};
}

// Must agree with the style functions on what highlights a button: selection for locations and
// situations, with indecisive counting too for locations, but playback for sounds.
QColor sectorLabelColor(const SectorLook& look)
{
    switch (look.kind) {
    case SectorButtonKind::location:
        return look.indecisive || look.selected ? MainColors::ultraLight : MainColors::light1;
    case SectorButtonKind::situation:
        return look.selected ? MainColors::ultraLight : MainColors::light1;
    case SectorButtonKind::sound:
        return isSounding(look.playback) ? MainColors::ultraLight : MainColors::light1;
    }
    return MainColors::light1;
}

std::shared_ptr<const CustomPainter> SectorStyle::makePainter(
    const SectorDirectionInfo& sector, double radius) const
{
    const QList<BorderSideShadow> shadows = sideShadows ? sector.borderShadows : QList<BorderSideShadow> {};
    switch (painter) {
    // Only the stops are set here, so the gradient's end points stay at Qt's defaults. The flat
    // painter receives no side shadows, whatever sideShadows says.
    case SectorPainterKind::flat: {
        QLinearGradient separator;
        separator.setStops(gradient);
        return std::make_shared<WheelSectorPainter>(
            radius, sector.startAngle, sector.sweepAngle, color, separator);
    }
    case SectorPainterKind::pressed:
        return std::make_shared<WheelPressedSectorPainter>(radius, sector.startAngle, sector.sweepAngle,
            WheelPressedSectorPainter::Colors { color, inner, lightShadow, darkShadow }, shadows);
    // Colors is filled by position with values of one type, so a swapped pair would still compile.
    // The border painter takes ring before inner, whereas the pressed one has inner in second
    // place.
    case SectorPainterKind::border:
        return std::make_shared<WheelBoarderSectorPainter>(radius, sector.startAngle, sector.sweepAngle,
            WheelBoarderSectorPainter::Colors { color, ring, inner, lightShadow, darkShadow }, shadows);
    }
    return nullptr;
}

} // namespace sonorell
