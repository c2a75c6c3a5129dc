/*
 * Renders widgets to images without showing them first, and captures a window in two palettes.
 * renderWidget() resizes the widget, settles its layouts by hand and paints it;
 * saveToGalleryInBothPalettes() calls it once per palette.
 */
#include "support/gui/widget_render.h"

#include "common/constants/main_colors.h"
#include "support/offscreen_render.h"
#include "support/palette_reset.h"

#include <QCoreApplication>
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
        // DrawChildren alone leaves out the widget's own window background, which could otherwise
        // cover the fill above.
        widget.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    });
}

void saveToGalleryInBothPalettes(QWidget& window, const QString& name)
{
    for (const bool legacy : { false, true }) {
        MainColors::applyPalette(legacy);
        window.update();
        // Handling an event can post further ones, so several rounds let the palette change
        // settle.
        for (int i = 0; i < 10; ++i) {
            QCoreApplication::processEvents();
        }
        saveToGallery(renderWidget(window, window.size(), 1, MainColors::dark),
            name + (legacy ? QStringLiteral("_legacy") : QString()));
    }
    // The legacy palette was applied last and would otherwise stay on for whatever runs next.
    resetPalettes();
}

} // namespace sonorell::tests
