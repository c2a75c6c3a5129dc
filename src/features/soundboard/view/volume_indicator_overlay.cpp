/*
 * Paints the mixer's state as a small picture: an outlined triangle with a dot whose place comes
 * from the three volumes and whose colour comes from the selected skin. Nothing is cached; a
 * change in either holder asks for a repaint, and paintEvent reads both states afresh. The static
 * versions of dotCenter and dotColor hold the rules and work without a widget, while the member
 * versions feed them the current states.
 */
#include "features/soundboard/view/volume_indicator_overlay.h"

#include "common/blocs/skin/skin_bloc.h"
#include "common/constants/main_colors.h"
#include "common/widgets/binding/state_binding.h"
#include "common/widgets/painting/hex_color.h"
#include "features/soundboard/blocs/volume_controls/volume_controls_bloc.h"
#include "features/soundboard/view/control_panel_scope.h"
#include "features/soundboard/view/slider_style.h"

#include <QPainter>
#include <QPainterPath>

namespace sonorell {

namespace {

// The triangle, the pen width and the dot are all given in this square's units. At a size of 64
// the painter scales by 2, so the dot of 6 is drawn 12 wide.
constexpr double kSquare = 32;

} // namespace

VolumeIndicatorOverlay::VolumeIndicatorOverlay(const AppScope& scope, double size, QWidget* parent)
    : QWidget(parent)
    , m_size(size)
    , m_volumes(requiredInScope<VolumeControlsBloc>(scope))
    , m_skin(findHolder<SkinBloc, StateHolder<SkinStates>>(scope))
{
    setObjectName(QStringLiteral("volume_indicator_overlay"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const int side = static_cast<int>(std::lround(size));
    setFixedSize(side, side);
    repaintOn(*this, *m_volumes);
    // The skin holder is optional; without it the dot keeps the default colour.
    if (m_skin) {
        repaintOn(*this, *m_skin);
    }
}

QPointF VolumeIndicatorOverlay::dotCenter(const VolumeControlsState& volumes)
{
    // Equal volumes for globals and locations keep the dot on the middle line, and more music
    // lifts it. Music 1 with the others at 0 gives (16, 8); global 1 with the others at 0 gives
    // (24, 24).
    return { 16 + 8 * (volumes.globalVolume - volumes.localVolume), 16 + 16 * (0.5 - volumes.musicVolume) };
}

QColor VolumeIndicatorOverlay::dotColor(const SkinStates* skin)
{
    // The first colour entry of a selected skin decides. No holder, another skin state or an empty
    // colour list all fall through to the default.
    if (skin != nullptr) {
        if (const auto* selected = std::get_if<SkinSelectedState>(skin)) {
            const auto& colors = selected->skin.colors();
            if (!colors.empty()) {
                return hexColor(colors.front().color2(), QColor::fromRgba(kDefaultDotColor));
            }
        }
    }
    return QColor::fromRgba(kDefaultDotColor);
}

QPointF VolumeIndicatorOverlay::dotCenter() const
{
    return dotCenter(m_volumes->state());
}

QColor VolumeIndicatorOverlay::dotColor() const
{
    return dotColor(m_skin ? &m_skin->state() : nullptr);
}

QSize VolumeIndicatorOverlay::sizeHint() const
{
    const int side = static_cast<int>(std::lround(m_size));
    return { side, side };
}

void VolumeIndicatorOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The geometry is laid out for a 32 square; any other size scales it.
    painter.scale(m_size / kSquare, m_size / kSquare);

    // An outlined triangle with rounded joins, apex up, filling the square as an icon glyph does.
    QPainterPath triangle;
    triangle.moveTo(16, 4);
    triangle.lineTo(29.3, 27);
    triangle.lineTo(2.7, 27);
    triangle.closeSubpath();
    QPen outline(MainColors::light2, 2.6);
    outline.setJoinStyle(Qt::RoundJoin);
    painter.setPen(outline);
    // With no fill, whatever lies beneath the overlay shows through the triangle.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(triangle);

    // The dot comes last so that it lies over the outline, and without a pen so that no stroke
    // widens it.
    painter.setPen(Qt::NoPen);
    painter.setBrush(dotColor());
    painter.drawEllipse(dotCenter(), kDotDiameter / 2, kDotDiameter / 2);
}

} // namespace sonorell
