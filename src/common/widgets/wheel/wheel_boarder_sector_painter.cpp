/*
 * Draws one sector as nested slices, then lays the listed side shadows over them. paint() works
 * from the outside in: each slice has a radius 4 smaller and covers the middle of the one before,
 * so the order of the fills makes the bands. Brushes, edge colour and edge blur are prepared in
 * the constructor, while the palette switch is read at paint time.
 */
#include "common/widgets/wheel/wheel_boarder_sector_painter.h"

#include "common/constants/app_switches.h"
#include "common/extensions/color_extension.h"
#include "common/widgets/painting/blur.h"
#include "common/widgets/painting/short_edges.h"
#include "common/widgets/wheel/wheel_paths.h"

#include <QDataStream>
#include <QIODevice>
#include <QPainter>

#include <numbers>

namespace sonorell {

namespace {

constexpr double kPi = std::numbers::pi;

} // namespace

// The brushes are built from m_colors, not from the moved-from parameter, and so need m_colors
// declared before them.
WheelBoarderSectorPainter::WheelBoarderSectorPainter(
    double radius, double startAngle, double sweepAngle, Colors colors, QList<BorderSideShadow> sideShadows)
    : m_radius(radius)
    , m_startAngle(startAngle)
    , m_sweepAngle(sweepAngle)
    , m_colors(std::move(colors))
    , m_sideShadows(std::move(sideShadows))
    , m_rimPaint(m_colors.rim)
    , m_ringPaint(m_colors.ring)
    , m_innerPaint(m_colors.inner)
    , m_edgeShadowColor(withOpacity(QColor(22, 22, 24), 0.7))
    , m_edgeShadowSigma(blurSigma(3))
{
}

void WheelBoarderSectorPainter::paint(QPainter& canvas, QSizeF size) const
{
    const bool legacy = appSwitches().useOldColorPalette;
    const QPointF c(size.width() / 2, size.height() / 2);
    const double r4 = m_radius - kBorderWidth;
    const double r8 = m_radius - 2 * kBorderWidth;
    const double end = m_startAngle + m_sweepAngle;
    const auto listed = [this](BorderSideShadow shadow) { return m_sideShadows.contains(shadow); };

    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    // With start 0 and sweep 60 degrees the rim covers 0 to 62, the ring 1.2 to 60 and the face 1
    // to 60, or 1 to 61 under the legacy palette.
    fillPathQuickly(canvas, wheelSectorPath(c, m_radius, m_startAngle, m_sweepAngle + kPi / 90), m_rimPaint);
    fillPathQuickly(
        canvas, wheelSectorPath(c, r4, m_startAngle + kPi / 150, m_sweepAngle - kPi / 150), m_ringPaint);

    const QPainterPath face
        = wheelSectorPath(c, r8, m_startAngle + kPi / 180, legacy ? m_sweepAngle : m_sweepAngle - kPi / 180);
    // Stroked before the fill, so that an opaque face hides the inner half and leaves the shadow
    // outside its edge.
    strokeWheelPath(canvas, face, 1, m_edgeShadowColor, m_edgeShadowSigma);
    fillPathQuickly(canvas, face, m_innerPaint);

    if (!legacy) {
        // At a radius of 100 this stroke covers 90.5 to 93.5, while the glow rises from 86.4 to
        // 95.04, so the light grows outward from about 47 to 82 percent of the colour's opacity.
        // The stroke also runs along the start edge, where the glow stays transparent up to 86.4.
        const QPainterPath rim = wheelSectorPath(c, r8, m_startAngle, m_sweepAngle);
        if (listed(BorderSideShadow::topLightShadow)) {
            strokeWheelPath(canvas, rim, 3, wheelRimGlow(c, r4, m_colors.lightShadow), 0);
        }
        if (listed(BorderSideShadow::topDarkShadow)) {
            strokeWheelPath(canvas, rim, 3, wheelRimGlow(c, r4, m_colors.darkShadow), 0);
        }
    }
    const QColor darkEdge = withOpacity(QColor(18, 18, 20), 0.9);
    if (listed(BorderSideShadow::leftDarkShadow)) {
        strokeWheelPath(canvas, wheelRadialLine(c, r8, m_startAngle + kPi / 180), 2, darkEdge, blurSigma(2));
    }
    if (listed(BorderSideShadow::rightDarkShadow)) {
        strokeWheelPath(canvas, wheelRadialLine(c, r8, end), 2, darkEdge, blurSigma(2));
    }
    if (listed(BorderSideShadow::leftLightShadow)) {
        strokeWheelPath(canvas, wheelRadialLine(c, r8, m_startAngle + kPi / 180), 2,
            withOpacity(QColor(60, 60, 64), 0.9), blurSigma(4));
    }
    if (!legacy && listed(BorderSideShadow::rightLightShadow)) {
        // Lies 1 degree past the end, on the strip where the rim's extra 2 degrees show, and
        // reaches to r4 rather than r8.
        strokeWheelPath(
            canvas, wheelRadialLine(c, r4, end + kPi / 180), 1, withOpacity(m_colors.lightShadow, 0.8), 0);
    }
    canvas.restore();
}

bool WheelBoarderSectorPainter::shouldRepaint(const CustomPainter& old) const
{
    const auto* previous = dynamic_cast<const WheelBoarderSectorPainter*>(&old);
    return previous == nullptr || previous->m_radius != m_radius || previous->m_startAngle != m_startAngle
        || previous->m_sweepAngle != m_sweepAngle || previous->m_colors.rim != m_colors.rim
        || previous->m_colors.ring != m_colors.ring || previous->m_colors.inner != m_colors.inner
        || previous->m_sideShadows != m_sideShadows;
}

QByteArray WheelBoarderSectorPainter::layerKey() const
{
    QByteArray key;
    QDataStream stream(&key, QIODevice::WriteOnly);
    // The legacy palette switch is read at each paint, so it belongs to the drawing's key.
    stream << QByteArrayLiteral("WheelBoarderSectorPainter") << m_radius << m_startAngle << m_sweepAngle
           << m_colors.rim << m_colors.ring << m_colors.inner << m_colors.lightShadow << m_colors.darkShadow
           << appSwitches().useOldColorPalette;
    // The order of the list enters the key, though paint() only asks whether a shadow is in it:
    // the same shadows in another order give another key for the same picture.
    for (const BorderSideShadow shadow : m_sideShadows) {
        stream << static_cast<int>(shadow);
    }
    return key;
}

} // namespace sonorell
