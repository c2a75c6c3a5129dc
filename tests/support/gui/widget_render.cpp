#include "support/gui/widget_render.h"

#include "support/offscreen_render.h"

#include <QLayout>
#include <QPainter>
#include <QWidget>

namespace sonorell::tests {

namespace {

// A hidden widget's layouts wait for a show; parents first, as they place their children.
void activateLayouts(QWidget& widget)
{
    widget.ensurePolished();
    if (QLayout* layout = widget.layout()) {
        layout->activate();
    }
    for (QWidget* child : widget.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        activateLayouts(*child);
    }
}

} // namespace

QImage renderWidget(QWidget& widget, QSize size, qreal pixelRatio, const QColor& background)
{
    widget.resize(size);
    activateLayouts(widget);
    return renderOffscreen(size, pixelRatio, [&](QPainter& painter) {
        painter.fillRect(QRect(QPoint(), size), background);
        widget.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    });
}

} // namespace sonorell::tests
