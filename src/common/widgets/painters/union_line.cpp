/*
 * Fixes the bracket's paint size at construction, so a larger widget only adds space around it:
 * the one-cell grid takes up the slack without stretching the drawing.
 */
#include "common/widgets/painters/union_line.h"

#include "common/widgets/painters/ambience_union_painter.h"
#include "common/widgets/painting/custom_paint.h"

#include <QGridLayout>

namespace sonorell {

UnionLine::UnionLine(double width, QWidget* parent)
    : QWidget(parent)
    , m_paint(new CustomPaint(std::make_shared<AmbienceUnionPainter>(), this))
{
    m_paint->setFixedPaintSize(QSizeF(width, kHeight));
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_paint, 0, 0, Qt::AlignCenter);
}

} // namespace sonorell
