#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace sonorell {

// The few outlined icons the shared controls draw, painted into a square of the given side.
enum class OutlinedIcon { expandLess, expandMore };

void paintOutlinedIcon(QPainter& painter, OutlinedIcon icon, const QRectF& square, const QColor& color);

} // namespace sonorell
