#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QSize>

#include <functional>

class QPainter;

namespace sonorell {

// The disc of the radius around the centre.
QPainterPath circlePath(QPointF center, double radius);

// Half the disc: from the angle direct * pi/4 (0 pointing right, growing clockwise on screen)
// over pi, closed by the straight edge through the centre.
QPainterPath halfDiscPath(QPointF center, double radius, int direct);

// A transparent image of the size at one pixel per logical pixel, painted by draw.
QImage renderShadowImage(QSize size, const std::function<void(QPainter&)>& draw);

} // namespace sonorell
