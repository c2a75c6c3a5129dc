#include "common/widgets/indicators/ignore_mock.h"

#include <QGraphicsOpacityEffect>
#include <QVBoxLayout>

namespace sonorell {

IgnoreMock::IgnoreMock(QWidget* child, bool isActive, QWidget* parent)
    : QWidget(parent)
    , m_child(child)
    , m_effect(new QGraphicsOpacityEffect(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    m_effect->setOpacity(kDimmedOpacity);
    m_child->setGraphicsEffect(m_effect);
    m_effect->setEnabled(false);
    setActive(isActive);
}

void IgnoreMock::setActive(bool isActive)
{
    m_isActive = isActive;
    m_effect->setEnabled(isActive);
    // Transparent for the mouse is inherited by the whole subtree when the window looks up the
    // widget under the pointer, so the box and its child step aside together.
    setAttribute(Qt::WA_TransparentForMouseEvents, isActive);
    m_child->setAttribute(Qt::WA_TransparentForMouseEvents, isActive);
    update();
}

QSize IgnoreMock::sizeHint() const
{
    return m_child->sizeHint();
}

} // namespace sonorell
