#include "common/widgets/theme/app_style.h"

#include <QLabel>
#include <QStyleFactory>

namespace sonorell {

AppStyle::AppStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
}

void AppStyle::polish(QWidget* widget)
{
    // Polished before a widget first shows, so no label is ever drawn with its guess.
    if (auto* label = qobject_cast<QLabel*>(widget); label && label->textFormat() == Qt::AutoText) {
        label->setTextFormat(Qt::PlainText);
    }
    QProxyStyle::polish(widget);
}

} // namespace sonorell
