#pragma once

#include <QBrush>
#include <QPainterPath>
#include <QPointF>

class QPainter;

namespace sonorell {

// Paths of the control wheel. Angles are radians, 0 pointing right and growing clockwise on
// screen; every path starts at the wheel's centre.

// The pie slice of radius `radius` around `centre` from `startAngle` over `sweepAngle`, not closed:
// filling closes it, stroking draws the start edge and the arc only.
QPainterPath wheelSectorPath(QPointF centre, double radius, double startAngle, double sweepAngle);

// The straight segment from `centre` to the point at `angle` on the circle of `radius`.
QPainterPath wheelRadialLine(QPointF centre, double radius, double angle);

// Strokes the path `width` wide with flat ends, blurred with the sigma (none when not positive).
void strokeWheelPath(
    QPainter& canvas, const QPainterPath& path, double width, const QBrush& brush, double sigma);

// Colour stops transparent, colour, transparent at 0.9, 0.99 and 1.0 of a radial gradient centred
// at `centre` reaching `radius`: light along the rim.
QBrush wheelRimGlow(QPointF centre, double radius, const QColor& color);

} // namespace sonorell
