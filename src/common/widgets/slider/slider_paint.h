#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QSize>

#include <functional>

class QPainter;

namespace sonorell {

// The disc of the radius around the centre.
QPainterPath circlePath(QPointF center, double radius);

// Half the disc: from the angle direct * pi/4 (0 pointing right, growing clockwise on screen)
// over pi, closed by the straight edge through the centre.
QPainterPath halfDiscPath(QPointF center, double radius, int direct);

// A transparent image of the size at one pixel per logical pixel, painted by draw.
QImage renderShadowImage(QSize size, const std::function<void(QPainter&)>& draw);

// Draws the image at the corner exactly as painter.drawImage(corner, image) does. Where the
// painter scales up (a high-density screen), the scaled pixels are kept in a bounded cache by
// image, scale and the corner's place within a device pixel, so that a later paint at the same
// place copies them instead of scaling again. For images that stay where they are, such as a
// track's shadows: a moving image would fill the cache with copies used once.
void drawImageScaledOnce(QPainter& painter, QPointF corner, const QImage& image);

// What drawImageScaledOnce keeps: how many scaled images and their bytes; empties it.
struct ScaledImageCacheUse {
    qsizetype count = 0;
    qsizetype bytes = 0;
};
ScaledImageCacheUse scaledImageCacheUse();
void clearScaledImageCache();

} // namespace sonorell
