#pragma once

#include <QBrush>
#include <QRect>

class QPainter;

namespace sonorell {

// Fills the box (in the painter's coordinates) as painter.fillRect(box, brush) would, where the
// brush gives each row of device pixels one opaque colour: a solid colour, or a linear gradient
// running straight down. The rows are written straight into the raster image the painter draws
// on, within the region being painted; an area far larger than the caches goes there with stores
// that bypass them, which halves what a whole repaint of a large window spends on its background.
// Any other brush, device, transform or painter state is handed to fillRect.
void fillOpaqueRows(QPainter& painter, const QRect& box, const QBrush& brush);

} // namespace sonorell
