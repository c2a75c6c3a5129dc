/*
 * Recolours a child widget through a graphics effect. The child is rendered to a pixmap, the
 * gradient replaces the colours there while the rendered alpha stays, and the result is drawn in
 * the child's place. The wrapper itself only lays the child out without margins and gives it the
 * effect.
 */
#include "common/widgets/ornaments/gradient_mask.h"

#include "common/widgets/painting/linear_gradient.h"

#include <QGraphicsEffect>
#include <QPainter>
#include <QVBoxLayout>

namespace sonorell {

namespace {

// Paints the widget it is set on, with its children, then keeps only the gradient where it
// painted.
class GradientMaskEffect : public QGraphicsEffect {
public:
    GradientMaskEffect(QLinearGradient gradient, QObject* parent)
        : QGraphicsEffect(parent)
        , m_gradient(std::move(gradient))
    {
    }

protected:
    void draw(QPainter* painter) override
    {
        QPoint offset;
        const QPixmap source = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        if (source.isNull()) {
            return;
        }
        // SourceIn scales the gradient by the alpha already in the image, so the image needs a
        // format with an alpha channel.
        QImage masked = source.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const qreal ratio = masked.devicePixelRatio();
        {
            QPainter maskPainter(&masked);
            maskPainter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            // The image's size is in device pixels, the painter's coordinates are logical: 200
            // pixels at a ratio of 2 are filled as 100.
            const QRectF bounds(QPointF(), QSizeF(masked.size()) / ratio);
            maskPainter.fillRect(bounds,
                gradientForRect(m_gradient, sourceBoundingRect(Qt::LogicalCoordinates).translated(-offset)));
        }
        painter->drawImage(offset, masked);
    }

private:
    QLinearGradient m_gradient;
};

} // namespace

GradientMask::GradientMask(QLinearGradient gradient, QWidget* child, QWidget* parent)
    : QWidget(parent)
    , m_gradient(std::move(gradient))
    , m_child(child)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    // The child takes ownership of the effect, which works on its own copy of the gradient.
    child->setGraphicsEffect(new GradientMaskEffect(m_gradient, child));
}

} // namespace sonorell
