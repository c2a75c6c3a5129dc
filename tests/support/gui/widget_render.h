#pragma once

#include <QColor>
#include <QImage>
#include <QSize>

class QWidget;

namespace sonorell::tests {

// Lays the widget out at the logical size and renders it, with its children, into an image at the
// pixel ratio filled with the background first (transparent unless given).
QImage renderWidget(
    QWidget& widget, QSize size, qreal pixelRatio = 1, const QColor& background = Qt::transparent);

} // namespace sonorell::tests
