#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

class QWidget;

namespace sonorell::tests {

// Lays the widget out at the logical size and renders it, with its children, into an image at the
// pixel ratio filled with the background first (transparent unless given).
QImage renderWidget(
    QWidget& widget, QSize size, qreal pixelRatio = 1, const QColor& background = Qt::transparent);

// Saves the shown window on the dark background to the gallery in the standard palette as
// "<name>" and in the legacy one as "<name>_legacy"; the standard palettes are back afterwards.
void saveToGalleryInBothPalettes(QWidget& window, const QString& name);

} // namespace sonorell::tests
