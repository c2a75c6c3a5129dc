/*
 * Draws a pressed sector as two nested slices, then shadows along the arc and the straight edges.
 * The picture follows from the constructor arguments and the size alone. shouldRepaint() and
 * layerKey() cover the same inputs: the geometry, the four colours and the shadow list. A new
 * input to paint() has to go into both, or an old drawing could be taken for the current one.
 */
#include "common/widgets/wheel/wheel_pressed_sector_painter.h"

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
// This order decides which shadow lies on top, whatever order the caller lists them in. A repeated
// one is drawn once, and one absent from this array not at all.
constexpr BorderSideShadow kDrawingOrder[] = { BorderSideShadow::topLightShadow,
    BorderSideShadow::topDarkShadow, BorderSideShadow::leftDarkShadow, BorderSideShadow::rightDarkShadow,
    BorderSideShadow::leftLightShadow, BorderSideShadow::rightLightShadow };

} // namespace

WheelPressedSectorPainter::WheelPressedSectorPainter(
    double radius, double startAngle, double sweepAngle, Colors colors, QList<BorderSideShadow> sideShadows)
    : m_radius(radius)
    , m_startAngle(startAngle)
    , m_sweepAngle(sweepAngle)
    , m_colors(std::move(colors))
    , m_sideShadows(std::move(sideShadows))
    , m_sigma4(blurSigma(4))
    , m_sigma5(blurSigma(5))
{
}

void WheelPressedSectorPainter::paint(QPainter& canvas, QSizeF size) const
{
    const QPointF c(size.width() / 2, size.height() / 2);
    const double r4 = m_radius - kBorderWidth;
    const double r8 = m_radius - 2 * kBorderWidth;
    const double end = m_startAngle + m_sweepAngle;

    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    // With start 0 and sweep 60 degrees this fills 0 to 62, and the inner slice covers 0 to 60
    // with a radius 4 smaller, so the outer colour stays visible as a rim and as a strip past the
    // end.
    fillPathQuickly(
        canvas, wheelSectorPath(c, m_radius, m_startAngle, m_sweepAngle + kPi / 90), m_colors.outer);
    fillPathQuickly(canvas, wheelSectorPath(c, r4, m_startAngle, m_sweepAngle), m_colors.inner);
    for (const BorderSideShadow shadow : kDrawingOrder) {
        if (!m_sideShadows.contains(shadow)) {
            continue;
        }
        switch (shadow) {
        case BorderSideShadow::topLightShadow:
        case BorderSideShadow::topDarkShadow: {
            const QColor color
                = shadow == BorderSideShadow::topLightShadow ? m_colors.lightShadow : m_colors.darkShadow;
            // The arc runs at r8 but the glow is measured from r4: at a radius of 100 the stroke
            // is centred on 92, where the gradient is still rising towards its peak at about 95.
            strokeWheelPath(canvas, wheelSectorPath(c, r8, m_startAngle, m_sweepAngle), 3,
                wheelRimGlow(c, r4, color), m_sigma5);
            break;
        }
        case BorderSideShadow::leftDarkShadow:
            // In the example above this line lies at 1 degree and its right counterpart at 59,
            // both inside the inner slice.
            strokeWheelPath(
                canvas, wheelRadialLine(c, r4, m_startAngle + kPi / 180), 2, m_colors.darkShadow, m_sigma4);
            break;
        case BorderSideShadow::rightDarkShadow:
            strokeWheelPath(
                canvas, wheelRadialLine(c, r4, end - kPi / 180), 2, m_colors.darkShadow, m_sigma4);
            break;
        case BorderSideShadow::leftLightShadow:
            strokeWheelPath(
                canvas, wheelRadialLine(c, r4, m_startAngle + kPi / 180), 1, m_colors.lightShadow, m_sigma4);
            break;
        case BorderSideShadow::rightLightShadow:
            // At 61 degrees in the same example, on the strip of outer colour past the end.
            strokeWheelPath(canvas, wheelRadialLine(c, r4, end + kPi / 180), 1,
                withOpacity(m_colors.lightShadow, 0.8), m_sigma5);
            break;
        }
    }
    canvas.restore();
}

bool WheelPressedSectorPainter::shouldRepaint(const CustomPainter& old) const
{
    // The cast gives null for a painter of another type, which then counts as changed.
    const auto* previous = dynamic_cast<const WheelPressedSectorPainter*>(&old);
    return previous == nullptr || previous->m_radius != m_radius || previous->m_startAngle != m_startAngle
        || previous->m_sweepAngle != m_sweepAngle || previous->m_colors.outer != m_colors.outer
        || previous->m_colors.inner != m_colors.inner
        || previous->m_colors.lightShadow != m_colors.lightShadow
        || previous->m_colors.darkShadow != m_colors.darkShadow || previous->m_sideShadows != m_sideShadows;
}

QByteArray WheelPressedSectorPainter::layerKey() const
{
    QByteArray key;
    QDataStream stream(&key, QIODevice::WriteOnly);
    stream << QByteArrayLiteral("WheelPressedSectorPainter") << m_radius << m_startAngle << m_sweepAngle
           << m_colors.outer << m_colors.inner << m_colors.lightShadow << m_colors.darkShadow;
    // The list comes last, so its varying length cannot shift another field; its order counts too.
    for (const BorderSideShadow shadow : m_sideShadows) {
        stream << static_cast<int>(shadow);
    }
    return key;
}

} // namespace sonorell
