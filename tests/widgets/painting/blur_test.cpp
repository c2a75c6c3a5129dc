#include "common/widgets/painting/blur.h"
#include "support/offscreen_render.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <cmath>

using namespace sonorell;
using sonorell::tests::pixelAt;
using sonorell::tests::renderOffscreen;

TEST(Blur, SigmaFromRadius)
{
    const std::pair<double, double> cases[] = { { -1, 0 }, { 0, 0 }, { 1, 1.07735 }, { 4, 2.8094 } };
    for (const auto& [radius, sigma] : cases) {
        EXPECT_NEAR(blurSigma(radius), sigma, 1e-9) << radius;
    }
}

TEST(Blur, SpreadsADotSymmetricallyWithinThreeSigmaKeepingItsWeight)
{
    QImage image(41, 41, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Four opaque pixels so that rounding does not swallow the tails.
    for (QPoint p : { QPoint(19, 19), QPoint(20, 19), QPoint(19, 20), QPoint(20, 20) }) {
        image.setPixelColor(p, QColor(255, 0, 0));
    }
    blurImage(image, 2.0);

    long total = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            total += qAlpha(pixel);
            // Premultiplied: no channel exceeds its opacity, and a red dot stays red.
            EXPECT_LE(qRed(pixel), qAlpha(pixel));
            EXPECT_EQ(qGreen(pixel), 0);
        }
    }
    EXPECT_NEAR(total, 4 * 255, 4 * 255 * 0.03);
    EXPECT_EQ(qAlpha(image.pixel(19 - 3, 19)), qAlpha(image.pixel(20 + 3, 20)));
    EXPECT_EQ(qAlpha(image.pixel(19, 19 - 3)), qAlpha(image.pixel(19 - 3, 19)));
    EXPECT_GT(qAlpha(image.pixel(19 - 4, 19)), 0);
    // The kernel reaches 6 pixels (3 sigma) from each lit pixel and no further.
    EXPECT_EQ(qAlpha(image.pixel(19 - 7, 19)), 0);
    EXPECT_EQ(qAlpha(image.pixel(20 + 7, 20)), 0);
}

TEST(Blur, FillPathBlurredScalesTheSigmaWithThePixelRatioAndKeepsToTheClip)
{
    QPainterPath path;
    path.addRect(20, 0, 60, 40);
    const double sigma = blurSigma(4);
    for (const qreal ratio : { 1.0, 2.0 }) {
        const QImage image = renderOffscreen(QSizeF(100, 40), ratio, [&](QPainter& painter) {
            painter.setClipRect(QRectF(0, 0, 70, 40));
            fillPathBlurred(painter, path, Qt::black, sigma);
        });
        // Outside a long edge the opacity falls as the Gaussian's tail, measured in logical pixels
        // whatever the pixel ratio.
        for (const double x : { 20 - 0.5 / ratio, 20 - sigma, 20 - 2 * sigma }) {
            const double centre = (std::floor(x * ratio) + 0.5) / ratio;
            const double expected = 255 * 0.5 * std::erfc((20 - centre) / (sigma * std::sqrt(2.0)));
            EXPECT_NEAR(pixelAt(image, QPointF(x, 20)).alpha(), expected, 6) << ratio << " " << x;
        }
        EXPECT_EQ(pixelAt(image, QPointF(50, 20)).alpha(), 255) << ratio;
        EXPECT_EQ(pixelAt(image, QPointF(69.5, 20)).alpha(), 255) << ratio;
        EXPECT_EQ(pixelAt(image, QPointF(70.5, 20)).alpha(), 0) << ratio;
    }
}
