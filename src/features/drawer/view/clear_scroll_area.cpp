/*
 * Makes a QScrollArea that paints nothing of its own and scrolls vertically.
 */
#include "features/drawer/view/clear_scroll_area.h"

#include <QScrollArea>

namespace sonorell {

QScrollArea* clearScrollArea(QWidget* content, const QString& key)
{
    auto* area = new QScrollArea();
    if (!key.isEmpty()) {
        area->setObjectName(key);
    }
    // The content is stretched to the viewport's width, which is why no horizontal bar is needed;
    // its minimum height decides how far it scrolls.
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    area->viewport()->setAutoFillBackground(false);
    // A caller that passes no content and calls setWidget later must switch off the content's
    // background fill itself.
    if (content) {
        area->setWidget(content);
        // setWidget fills what it holds with the palette's window colour.
        content->setAutoFillBackground(false);
    }
    return area;
}

} // namespace sonorell
