/*
 * Strokes the bracket as one open path, rebuilt from the size at each paint. The end curves are 20
 * wide and those at the stem 10, so only the straight runs between them stretch.
 */
#include "common/widgets/painters/ambience_union_painter.h"

#include "common/constants/main_colors.h"

#include <QPainter>

namespace sonorell {

QPainterPath AmbienceUnionPainter::bracket(QSizeF size)
{
    const double w = size.width();
    const double h = size.height();
    const double m = h / 2;
    QPainterPath path(QPointF(0, 0));
    path.quadTo(QPointF(0, m), QPointF(20, m));
    path.lineTo(w / 2 - 10, m);
    // At 200 by 40 the curve leaves the middle line at (90, 20), touches (100, 40) and returns to
    // (110, 20).
    path.quadTo(QPointF(w / 2, m), QPointF(w / 2, h));
    path.quadTo(QPointF(w / 2, m), QPointF(w / 2 + 10, m));
    path.lineTo(w - 20, m);
    path.quadTo(QPointF(w, m), QPointF(w, 0));
    return path;
}

void AmbienceUnionPainter::paint(QPainter& canvas, QSizeF size) const
{
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setBrush(Qt::NoBrush);
    canvas.setPen(QPen(MainColors::light1, 1.2));
    canvas.drawPath(bracket(size));
    canvas.restore();
}

} // namespace sonorell
