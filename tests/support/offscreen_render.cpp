/*
 * Paints into in-memory images and compares the resulting pixels, so that drawing code can be
 * tested without a window. renderOffscreen stores the pixel ratio in the image, and pixelAt reads
 * it back to turn a logical point into a stored pixel. A colour picked that way goes to colorNear,
 * while largestChannelDifference compares two whole images.
 */
#include "support/offscreen_render.h"

#include <QDir>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace sonorell::tests {

QImage renderOffscreen(QSizeF size, qreal pixelRatio, const std::function<void(QPainter&)>& draw)
{
    // Rounds up so that a fractional size keeps its last partial pixel: a width of 10.5 at ratio
    // 1.5 is 15.75, which gives 16 columns.
    QImage image(static_cast<int>(std::ceil(size.width() * pixelRatio)),
        static_cast<int>(std::ceil(size.height() * pixelRatio)), QImage::Format_ARGB32_Premultiplied);
    // Must come before the painter is created, which takes its scale from the image; draw can then
    // use logical coordinates.
    image.setDevicePixelRatio(pixelRatio);
    // A new QImage holds uninitialised memory, so pixels that draw leaves alone would otherwise be
    // arbitrary.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    draw(painter);
    return image;
}

QColor pixelAt(const QImage& image, QPointF logical)
{
    // At ratio 2 the logical x 1.5 falls in stored column 3.
    const qreal ratio = image.devicePixelRatio();
    return image.pixelColor(
        static_cast<int>(std::floor(logical.x() * ratio)), static_cast<int>(std::floor(logical.y() * ratio)));
}

int largestChannelDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    // The bounds come from a alone, so b must be at least as large.
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({ largest, std::abs(qAlpha(p) - qAlpha(q)), std::abs(qRed(p) - qRed(q)),
                std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q)) });
        }
    }
    return largest;
}

::testing::AssertionResult colorNear(const QColor& actual, const QColor& expected, int tolerance)
{
    const QRgb a = actual.rgba();
    const QRgb e = expected.rgba();
    // A fully transparent pixel has no colour to compare.
    const bool bothTransparent = qAlpha(a) <= tolerance && qAlpha(e) <= tolerance;
    // At tolerance 3, opacities 2 and 0 match whatever their colours, while 4 against 0 fails.
    const bool near = bothTransparent
        || (std::abs(qRed(a) - qRed(e)) <= tolerance && std::abs(qGreen(a) - qGreen(e)) <= tolerance
            && std::abs(qBlue(a) - qBlue(e)) <= tolerance && std::abs(qAlpha(a) - qAlpha(e)) <= tolerance);
    if (near) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
        << actual.name(QColor::HexArgb).toStdString() << " is not within " << tolerance << " of "
        << expected.name(QColor::HexArgb).toStdString();
}

void saveToGallery(const QImage& image, const QString& name)
{
    const QString folder = qEnvironmentVariable("SONORELL_GALLERY_DIR");
    if (folder.isEmpty()) {
        return;
    }
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    // EXPECT_TRUE marks the test as failed but lets it run on.
    EXPECT_TRUE(image.save(path, "PNG")) << path.toStdString();
}

} // namespace sonorell::tests
