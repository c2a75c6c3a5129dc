/*
 * Gives a caller's paint function a centred square to draw in and lets mouse events pass through.
 */
#include "features/soundboard/view/painted_icon.h"

#include <QPainter>

namespace sonorell {

PaintedIcon::PaintedIcon(Paint paint, double size, QWidget* parent)
    : QWidget(parent)
    , m_paint(std::move(paint))
    , m_size(size)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PaintedIcon::setIconSize(double size)
{
    m_size = size;
    updateGeometry();
    update();
}

QSize PaintedIcon::sizeHint() const
{
    const int side = static_cast<int>(m_size);
    return { side, side };
}

void PaintedIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Centred even when the widget is larger: 24 in a 40 by 30 widget starts at (8, 3).
    const QRectF box((width() - m_size) / 2, (height() - m_size) / 2, m_size, m_size);
    m_paint(painter, box);
}

} // namespace sonorell
