#include "common/widgets/painters/rounded_triangle.h"

#include "common/widgets/painters/triangle_painter.h"
#include "common/widgets/painting/custom_paint.h"

#include <QGridLayout>

#include <cmath>

namespace sonorell {

RoundedTriangle::RoundedTriangle(double side, QWidget* parent)
    : QWidget(parent)
    , m_paint(new CustomPaint(std::make_shared<TrianglePainter>(), this))
{
    m_paint->setFixedPaintSize(QSizeF(side, side * std::sqrt(3.0) / 2));
    // The outline and the gradient dashes are costly enough to keep as an image.
    m_paint->setComplex(true);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_paint, 0, 0, Qt::AlignCenter);
}

} // namespace sonorell
