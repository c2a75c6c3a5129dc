/*
 * Paints a gradient border as a filled shape: a smaller rounded rectangle is cut out of the box's
 * own, and the gradient, fitted to the whole box, shows in the ring left over.
 */
#include "common/widgets/painters/border_gradient_painter.h"

#include "common/widgets/painting/linear_gradient.h"

#include <QPainter>

namespace sonorell {

BorderGradientPainter::BorderGradientPainter(QLinearGradient gradient)
    : m_gradient(std::move(gradient))
{
}

QPainterPath BorderGradientPainter::ring(QSizeF size)
{
    QPainterPath outer;
    outer.addRoundedRect(QRectF(QPointF(0, 0), size), kRadius, kRadius);
    QPainterPath inner;
    // The inner radius is 30 - 1 = 29, so both corners share a centre and the border keeps its
    // width round the bend.
    inner.addRoundedRect(
        QRectF(kBorderWidth, kBorderWidth, size.width() - 2 * kBorderWidth, size.height() - 2 * kBorderWidth),
        kRadius - kBorderWidth, kRadius - kBorderWidth);
    return outer.subtracted(inner);
}

void BorderGradientPainter::paint(QPainter& canvas, QSizeF size) const
{
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.fillPath(ring(size), QBrush(gradientForRect(m_gradient, QRectF(QPointF(0, 0), size))));
    canvas.restore();
}

} // namespace sonorell
