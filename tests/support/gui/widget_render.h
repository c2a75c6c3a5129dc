#pragma once

#include <QImage>
#include <QSize>

class QWidget;

namespace sonorell::tests {

// Lays the widget out at the logical size and renders it, with its children, into a transparent
// image at the pixel ratio.
QImage renderWidget(QWidget& widget, QSize size, qreal pixelRatio = 1);

} // namespace sonorell::tests
