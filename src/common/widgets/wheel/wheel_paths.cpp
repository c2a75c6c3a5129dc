/*
 * Builds the wheel's shapes and its rim brush in Qt's terms. The two path functions only describe
 * geometry; strokeWheelPath() turns a path into an outline and fills that, so a stroke can be
 * blurred like any filled shape.
 */
#include "common/widgets/wheel/wheel_paths.h"

#include "common/widgets/painting/blur.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <QRadialGradient>

#include <cmath>
#include <numbers>

namespace sonorell {

namespace {

double toDegrees(double radians)
{
    return radians * 180.0 / std::numbers::pi;
}

QRectF circleRect(QPointF centre, double radius)
{
    return QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
}

} // namespace

QPainterPath wheelSectorPath(QPointF centre, double radius, double startAngle, double sweepAngle)
{
    QPainterPath path(centre);
    // Qt counts degrees anticlockwise on screen; arcTo joins the centre to the arc's start.
    path.arcTo(circleRect(centre, radius), -toDegrees(startAngle), -toDegrees(sweepAngle));
    return path;
}

QPainterPath wheelRadialLine(QPointF centre, double radius, double angle)
{
    QPainterPath path(centre);
    // Screen y grows downward, so an angle of pi / 2 points down without a change of sign, unlike
    // in arcTo().
    path.lineTo(centre + QPointF(std::cos(angle), std::sin(angle)) * radius);
    return path;
}

void strokeWheelPath(
    QPainter& canvas, const QPainterPath& path, double width, const QBrush& brush, double sigma)
{
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    // Flat ends keep a radial line from reaching past the centre or the given radius.
    stroker.setCapStyle(Qt::FlatCap);
    stroker.setJoinStyle(Qt::MiterJoin);
    fillPathBlurred(canvas, stroker.createStroke(path), brush, sigma);
}

QBrush wheelRimGlow(QPointF centre, double radius, const QColor& color)
{
    QRadialGradient gradient(centre, radius);
    gradient.setColorAt(0.9, Qt::transparent);
    gradient.setColorAt(0.99, color);
    gradient.setColorAt(1.0, Qt::transparent);
    return QBrush(gradient);
}

} // namespace sonorell
