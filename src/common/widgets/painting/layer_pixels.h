#pragma once

#include "common/widgets/painting/layer_image_cache.h"

#include <QImage>
#include <QPainterPath>
#include <QRegion>

#include <utility>

// What a drawn layer's pixels hold: which of them are painted, which boxes one opaque colour
// fills, and what an outline keeps of them.
namespace sonorell {

// The painted pixels of a canvas (premultiplied ARGB) in memory of their own, with the origin
// relative to the canvas: the painted bounds as one image, or bands of rows cut to their painted
// columns, with any wide box of one opaque colour kept as that colour alone. Where the drawing
// says which pixels hold one opaque colour (`flat`, canvas pixels, in `flatColour`), the boxes
// are taken from it, unread; otherwise they are looked for.
LayerImageCache::Layer keptPixels(const QImage& canvas, const QRegion& flat = QRegion(), QRgb flatColour = 0);

// The boxes keptPixels keeps as one colour where the region (canvas pixels of that colour) holds
// them: one per band of rows, as wide as the region is in every row of the band.
QRegion flatBoxesWithin(const QRegion& region, int height);

// The columns [first, second) the region holds in every row of [top, bottom); an empty pair when
// it misses a row. Where a band of the region holds several rectangles, the widest overlap counts.
std::pair<int, int> heldInEveryRow(const QRegion& region, int top, int bottom);

// The image (pixels at the ratio) with only what lies inside the outline (logical coordinates)
// left, with smooth edges; an image handed over is clipped in place.
QImage clippedToOutline(QImage image, const QPainterPath& outline, qreal pixelRatio);

} // namespace sonorell
