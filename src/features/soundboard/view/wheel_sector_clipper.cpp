/*
 * Turns a sector's start and sweep angles, in radians, into a clip path and a bounding box. Both
 * take half the width as the outer radius, so the height only moves the centre.
 */
#include "features/soundboard/view/wheel_sector_clipper.h"

#include "common/widgets/wheel/wheel_paths.h"

#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sonorell {

WheelSectorClipper::WheelSectorClipper(SectorDirectionInfo info)
    : m_info(std::move(info))
{
}

QPainterPath WheelSectorClipper::getClip(QSizeF size) const
{
    QPainterPath path = wheelSectorPath(
        QPointF(size.width() / 2, size.height() / 2), size.width() / 2, m_info.startAngle, m_info.sweepAngle);
    path.closeSubpath();
    return path;
}

QRectF WheelSectorClipper::boundsBeyond(QSizeF size, double radius) const
{
    const QPointF centre(size.width() / 2, size.height() / 2);
    const double outer = size.width() / 2;
    const double start = m_info.startAngle;
    const double end = start + m_info.sweepAngle;
    // Qt's y axis points down, so growing angles turn clockwise.
    const auto at
        = [&](double angle, double r) { return centre + QPointF(std::cos(angle), std::sin(angle)) * r; };
    // A ring's slice reaches furthest at its four corners or where its outer arc crosses an axis.
    QPolygonF points { at(start, radius), at(end, radius), at(start, outer), at(end, outer) };
    const double quarter = std::numbers::pi / 2;
    // From 0.5 to 2.0 the first multiple of a quarter turn is 1.571, which adds the lowest point;
    // 3.142 is past the end. Taking min and max lets the sweep be negative.
    for (double axis = std::ceil(std::min(start, end) / quarter) * quarter; axis <= std::max(start, end);
         axis += quarter) {
        points << at(axis, outer);
    }
    return points.boundingRect().adjusted(-1, -1, 1, 1);
}

} // namespace sonorell
