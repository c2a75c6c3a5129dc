#pragma once

#include <QBrush>
#include <QColor>

class QImage;
class QPainter;
class QPainterPath;

namespace sonorell {

// The one blur of the UI: a blur radius b becomes the Gaussian sigma 0.57735 * b + 0.5, and no
// blur at all for b <= 0.
double blurSigma(double blurRadius);

// Blurs the image in place with a separable Gaussian of the given sigma in pixels, the kernel
// reaching to 3 sigma; pixels beyond the edges count as transparent. The image is converted to
// premultiplied ARGB first, so colours do not bleed from transparent pixels.
void blurImage(QImage& image, double sigma);

// Fills the path with the brush (a gradient in logical coordinates) and blurs the result with
// the sigma in logical pixels (scaled with the painter's transform, as the device sees it), then
// draws it through the painter's clip.
void fillPathBlurred(QPainter& painter, const QPainterPath& path, const QBrush& brush, double sigma);

} // namespace sonorell
