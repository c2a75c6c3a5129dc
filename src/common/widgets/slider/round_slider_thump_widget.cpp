/*
 * Hosts one thumb shape in a fixed-size widget whose contents margins hold the shadows, so the
 * margins set in the constructor also decide where paintEvent centres the thumb.
 */
#include "common/widgets/slider/round_slider_thump_widget.h"

#include <QPainter>

#include <cmath>

namespace sonorell {

RoundSliderThumpWidget::RoundSliderThumpWidget(
    RoundSliderThumpShape shape, QColor thumbColor, QWidget* parent)
    : QWidget(parent)
    , m_shape(std::move(shape))
    , m_thumbColor(thumbColor)
{
    const int pad = padding();
    setContentsMargins(pad, pad, pad, pad);
    const QSizeF box = m_shape.getPreferredSize();
    // At radius 10 the box of 20 and a pad of 20 on each side make 60 by 60.
    setFixedSize(static_cast<int>(std::ceil(box.width())) + 2 * pad,
        static_cast<int>(std::ceil(box.height())) + 2 * pad);
}

void RoundSliderThumpWidget::setThumbColor(const QColor& color)
{
    if (color != m_thumbColor) {
        m_thumbColor = color;
        update();
    }
}

int RoundSliderThumpWidget::padding() const
{
    const double radius = m_shape.enabledThumbRadius();
    return static_cast<int>(std::ceil((RoundSliderThumpShape::kShadowExtent - 1) * radius));
}

void RoundSliderThumpWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Converted to QRectF first because QRect::center() works in whole pixels: a box of 20
    // starting at 20 has its centre at 30, not 29.
    m_shape.paintThumb(painter, QRectF(boxRect()).center(), m_thumbColor);
}

} // namespace sonorell
