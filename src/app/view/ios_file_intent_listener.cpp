/*
 * Puts the given child in a borderless column layout, which also makes this widget its Qt parent
 * and owner.
 */
#include "app/view/ios_file_intent_listener.h"

#include <QVBoxLayout>

namespace sonorell {

IOSFileIntentListener::IOSFileIntentListener(QWidget* child, QWidget* parent)
    : QWidget(parent)
    , m_child(child)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(child);
}

} // namespace sonorell
