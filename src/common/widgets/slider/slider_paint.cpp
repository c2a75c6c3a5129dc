#include "common/widgets/slider/slider_paint.h"

#include <QPainter>

namespace sonorell {

QPainterPath circlePath(QPointF center, double radius)
{
    QPainterPath path;
    path.addEllipse(center, radius, radius);
    return path;
}

QPainterPath halfDiscPath(QPointF center, double radius, int direct)
{
    // Qt counts arc angles in degrees counter-clockwise on screen.
    const QRectF bounds(center.x() - radius, center.y() - radius, 2 * radius, 2 * radius);
    QPainterPath path(center);
    path.arcTo(bounds, -45.0 * direct, -180.0);
    path.closeSubpath();
    return path;
}

QImage renderShadowImage(QSize size, const std::function<void(QPainter&)>& draw)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return image;
}

} // namespace sonorell
