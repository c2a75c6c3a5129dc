#pragma once

#include <QBrush>
#include <QRect>

class QPainter;

namespace sonorell {

// Fills the box (in the painter's coordinates) as painter.fillRect(box, brush) would, where the
// brush gives each row of device pixels one opaque colour: a solid colour, or a linear gradient
// running straight down. Where the region being painted holds far more than the caches (a whole
// repaint of a large window), the rows are written straight into the raster image with stores
// that bypass the caches, by this thread and any free threads of the pool, which halves what such
// a repaint spends on its background, and shortens it again where another core is free. Smaller
// areas, and any other brush, device, transform or painter state, are handed to fillRect.
void fillOpaqueRows(QPainter& painter, const QRect& box, const QBrush& brush);

} // namespace sonorell
