/*
 * Draws a chevron as a three-point line, scaled from a fixed grid into the caller's square.
 */
#include "common/widgets/indicators/outlined_icons.h"

#include <QPainter>

namespace sonorell {

void paintOutlinedIcon(QPainter& painter, OutlinedIcon icon, const QRectF& square, const QColor& color)
{
    // The translation, scale, pen and brush set below must not leak into the caller's later
    // drawing.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn on a 24-unit grid like the usual icon sets.
    painter.translate(square.topLeft());
    // The pen scales too: in a 48-pixel square the factor is 2, so the stroke becomes 4 pixels
    // wide.
    painter.scale(square.width() / 24, square.height() / 24);
    QPen pen(color, 2);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    switch (icon) {
    case OutlinedIcon::expandLess:
        painter.drawPolyline(QPolygonF({ QPointF(6, 15), QPointF(12, 9), QPointF(18, 15) }));
        break;
    case OutlinedIcon::expandMore:
        painter.drawPolyline(QPolygonF({ QPointF(6, 9), QPointF(12, 15), QPointF(18, 9) }));
        break;
    }
    painter.restore();
}

} // namespace sonorell
