#pragma once

#include <QBrush>
#include <QPainterPath>
#include <QTransform>

class QPainter;

namespace sonorell {

// The same shape with every straight edge longer than a few rows of device pixels cut into
// pieces. Qt's anti-aliasing rasteriser renders a large shape in bands of rows, and for each band
// it walks every row of each edge that reaches into it: a long slanted edge (a wheel slice's
// side, a thin radial stroke) costs its rows times the bands. Cut short, each band walks only
// its own pieces, which makes such a fill several times faster. Each cut lies on the edge where
// it meets the rasteriser's grid of 64ths of a pixel, found among the nearby rows, so the pixels
// are the same to within a level. Curves are left as they are; the implicit closing edge of a
// subpath is made explicit so that it is cut too.
QPainterPath withShortEdges(const QPainterPath& path, const QTransform& toDevice);

// painter.fillPath(path, brush) through withShortEdges, in the painter's device transform.
void fillPathQuickly(QPainter& painter, const QPainterPath& path, const QBrush& brush);

} // namespace sonorell
