#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <gtest/gtest.h>

#include <functional>

class QPainter;

namespace sonorell::tests {

// A transparent image of the logical size at the pixel ratio, painted by draw in logical
// coordinates.
QImage renderOffscreen(QSizeF size, qreal pixelRatio, const std::function<void(QPainter&)>& draw);

// The colour at a logical point of an image rendered at its pixel ratio, not premultiplied.
QColor pixelAt(const QImage& image, QPointF logical);

// Every channel, opacity included, within tolerance levels of the expected colour: rendering may
// differ by a few levels between rasterisers.
::testing::AssertionResult colorNear(const QColor& actual, const QColor& expected, int tolerance = 3);

// The largest difference of any channel, opacity included, between two images of one size and
// format, compared as stored (premultiplied where the format is).
int largestChannelDifference(const QImage& a, const QImage& b);

// Writes the image as <name>.png into the folder SONORELL_GALLERY_DIR names, for a person to
// look at; does nothing when it is unset.
void saveToGallery(const QImage& image, const QString& name);

} // namespace sonorell::tests
