/*
 * Draws a circle divided into equal segments by lines from the centre, with one segment filled if
 * an index is set. Dividers and wedge take their angles from the same method, in radians growing
 * clockwise on screen, so the wedge's straight edges fall on the divider lines. The wedge is
 * painted last, over the lines.
 */
#include "common/widgets/painters/divided_circle_painter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sonorell {

namespace {

QPointF onCircle(QPointF centre, double radius, double angle)
{
    return centre + QPointF(std::cos(angle), std::sin(angle)) * radius;
}

double toDegrees(double radians)
{
    return radians * 180.0 / std::numbers::pi;
}

} // namespace

DividedCirclePainter::DividedCirclePainter(
    int segmentCount, int highlightedIndex, QColor outlineColor, QColor dividerColor, QColor highlightColor)
    : m_segmentCount(segmentCount)
    , m_highlightedIndex(highlightedIndex)
    , m_outlineColor(outlineColor)
    , m_dividerColor(dividerColor)
    , m_highlightColor(highlightColor)
{
}

double DividedCirclePainter::radius(QSizeF size)
{
    // The pen is centred on the circle and reaches half a stroke beyond it, so taking off a whole
    // stroke keeps the outline inside the box.
    return std::min(size.width() / 2, size.height() / 2) - kStrokeWidth;
}

double DividedCirclePainter::dividerAngle(int i) const
{
    const double segment = 2 * std::numbers::pi / m_segmentCount;
    // Half a segment is taken off so that segment 0 is centred on the top: with 4 segments,
    // divider 0 lies at -90 - 45 = -135 degrees and divider 1 at -45.
    return -std::numbers::pi / 2 - segment / 2 + i * segment;
}

QPainterPath DividedCirclePainter::wedge(QSizeF size, int k) const
{
    const QPointF centre(size.width() / 2, size.height() / 2);
    const double r = radius(size);
    // With 4 segments and k = 1 the arc starts at -45 degrees and sweeps 90, passed to Qt as 45
    // and -90: the quarter on the right.
    const double start = dividerAngle(k);
    const double sweep = 2 * std::numbers::pi / m_segmentCount;
    QPainterPath path(centre);
    path.lineTo(onCircle(centre, r, start));
    // Qt counts angles anticlockwise on screen, the painter's clockwise.
    path.arcTo(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), -toDegrees(start), -toDegrees(sweep));
    path.lineTo(centre);
    path.closeSubpath();
    return path;
}

void DividedCirclePainter::paint(QPainter& canvas, QSizeF size) const
{
    // The angles divide by the count, so without a positive one nothing is drawn, not even the
    // outline.
    if (m_segmentCount <= 0) {
        return;
    }
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(size.width() / 2, size.height() / 2);
    const double r = radius(size);
    canvas.setBrush(Qt::NoBrush);
    canvas.setPen(QPen(m_outlineColor, kStrokeWidth));
    canvas.drawEllipse(centre, r, r);
    canvas.setPen(QPen(m_dividerColor, kStrokeWidth));
    for (int i = 0; i < m_segmentCount; ++i) {
        canvas.drawLine(centre, onCircle(centre, r, dividerAngle(i)));
    }
    // A negative index means that no segment is highlighted.
    if (m_highlightedIndex >= 0) {
        canvas.fillPath(wedge(size, m_highlightedIndex), m_highlightColor);
    }
    canvas.restore();
}

bool DividedCirclePainter::shouldRepaint(const CustomPainter& old) const
{
    // The cast is unchecked, so the old painter must be of this class too.
    const auto& previous = static_cast<const DividedCirclePainter&>(old);
    return previous.m_segmentCount != m_segmentCount || previous.m_highlightedIndex != m_highlightedIndex
        || previous.m_dividerColor != m_dividerColor || previous.m_highlightColor != m_highlightColor
        || previous.m_outlineColor != m_outlineColor;
}

} // namespace sonorell
