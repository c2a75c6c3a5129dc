/*
 * Fills a wheel sector flat, then strokes a radial line near its start edge, so the line lies on
 * top of the fill. Both are placed from the centre of the given size. A field that paint() comes
 * to use must also enter shouldRepaint() and layerKey(), which compare and record the inputs.
 */
#include "common/widgets/wheel/wheel_sector_painter.h"

#include "common/widgets/painting/short_edges.h"
#include "common/widgets/wheel/wheel_paths.h"

#include <QDataStream>
#include <QIODevice>
#include <QPainter>
#include <QRadialGradient>

#include <numbers>

namespace sonorell {

WheelSectorPainter::WheelSectorPainter(
    double radius, double startAngle, double sweepAngle, QColor color, QLinearGradient gradient)
    : m_radius(radius)
    , m_startAngle(startAngle)
    , m_sweepAngle(sweepAngle)
    , m_color(color)
    , m_gradient(std::move(gradient))
{
}

void WheelSectorPainter::paint(QPainter& canvas, QSizeF size) const
{
    const QPointF centre(size.width() / 2, size.height() / 2);
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    fillPathQuickly(canvas, wheelSectorPath(centre, m_radius, m_startAngle, m_sweepAngle), m_color);
    // Only the stops of the linear gradient are used: stop 0 falls on the centre and stop 1 at
    // m_radius.
    QRadialGradient separator(centre, m_radius);
    separator.setStops(m_gradient.stops());
    // The line is turned pi / 600 (0.3 degrees) past the start angle, about 0.5 pixels at the rim
    // for a radius of 100.
    strokeWheelPath(canvas, wheelRadialLine(centre, m_radius, m_startAngle + std::numbers::pi / 600), 2,
        QBrush(separator), 0);
    canvas.restore();
}

bool WheelSectorPainter::shouldRepaint(const CustomPainter& old) const
{
    const auto* previous = dynamic_cast<const WheelSectorPainter*>(&old);
    return previous == nullptr || previous->m_radius != m_radius || previous->m_startAngle != m_startAngle
        || previous->m_sweepAngle != m_sweepAngle || previous->m_color != m_color
        || previous->m_gradient != m_gradient;
}

QByteArray WheelSectorPainter::layerKey() const
{
    QByteArray key;
    QDataStream stream(&key, QIODevice::WriteOnly);
    // The class name leads the key, so another painter type with equal numbers gets a different
    // one.
    stream << QByteArrayLiteral("WheelSectorPainter") << m_radius << m_startAngle << m_sweepAngle << m_color
           << m_gradient.stops();
    return key;
}

} // namespace sonorell
