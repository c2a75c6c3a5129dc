/*
 * Keeps margins, child and painter in step with one decoration. The margins make room for outer
 * shadows, the layout fills the rest with the child, and painting uses that same rectangle.
 */
#include "common/widgets/decoration/decorated_box.h"

#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace sonorell {

DecoratedBox::DecoratedBox(BoxDecoration decoration, QWidget* child, QWidget* parent)
    : QWidget(parent)
    , m_decoration(std::move(decoration))
    , m_painter(m_decoration.createBoxPainter())
    , m_child(child)
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    if (child != nullptr) {
        layout->addWidget(child);
    }
    // Must follow the creation of the layout, whose margins it also sets.
    updateMargins();
}

void DecoratedBox::setDecoration(BoxDecoration decoration)
{
    if (decoration == m_decoration) {
        return;
    }
    m_decoration = std::move(decoration);
    m_painter = m_decoration.createBoxPainter();
    updateMargins();
    update();
}

QRect DecoratedBox::boxRect() const
{
    return contentsRect();
}

void DecoratedBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect box = boxRect();
    m_painter->paint(painter, box.topLeft(), box.size());
}

void DecoratedBox::updateMargins()
{
    // Rounded up so that no shadow is cut off: a padding of 7.5 gives a margin of 8.
    const int margin = static_cast<int>(std::ceil(m_decoration.outerShadowPadding()));
    setContentsMargins(margin, margin, margin, margin);
    // The style's default layout margins would otherwise hold the child away from the box's edges.
    layout()->setContentsMargins(0, 0, 0, 0);
}

} // namespace sonorell
