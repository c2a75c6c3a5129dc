#include "common/widgets/painting/blur.h"
#include "support/offscreen_render.h"

#include <QImage>
#include <QLinearGradient>
#include <QRadialGradient>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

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

namespace {

// The largest channel difference between blurImage and a plain two-dimensional convolution with
// the same kernel.
int largestDifferenceFromConvolution(const QImage& image, double sigma)
{
    const int reach = static_cast<int>(std::ceil(3 * sigma));
    std::vector<double> kernel;
    double sum = 0;
    for (int i = -reach; i <= reach; ++i) {
        kernel.push_back(std::exp(-(i * i) / (2 * sigma * sigma)));
        sum += kernel.back();
    }
    for (double& weight : kernel) {
        weight /= sum;
    }
    QImage blurred = image;
    blurImage(blurred, sigma);
    int largest = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            double expected[4] = { 0, 0, 0, 0 };
            for (int dy = -reach; dy <= reach; ++dy) {
                for (int dx = -reach; dx <= reach; ++dx) {
                    if (!image.rect().contains(x + dx, y + dy)) {
                        continue;
                    }
                    const QRgb p = image.pixel(x + dx, y + dy);
                    const double w = kernel[dx + reach] * kernel[dy + reach];
                    expected[0] += w * qAlpha(p);
                    expected[1] += w * qRed(p);
                    expected[2] += w * qGreen(p);
                    expected[3] += w * qBlue(p);
                }
            }
            const QRgb got = blurred.pixel(x, y);
            const int channels[4] = { qAlpha(got), qRed(got), qGreen(got), qBlue(got) };
            for (int i = 0; i < 4; ++i) {
                largest
                    = std::max(largest, static_cast<int>(std::abs(channels[i] - std::lround(expected[i]))));
            }
        }
    }
    return largest;
}

QImage painted(QSize size, const std::function<void(QPainter&)>& paint)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter);
    return image;
}

} // namespace

// Thin shapes in wide gaps are spread span by span, large filled ones only at their edges: every
// kind blurs as the full Gaussian.
TEST(Blur, EveryKindOfShapeBlursAsThePlainConvolution)
{
    QImage thin(90, 60, QImage::Format_ARGB32_Premultiplied);
    thin.fill(Qt::transparent);
    for (int x = 5; x < 12; ++x) {
        thin.setPixel(x, 10, qRgba(0, 0, 200, 200));
    }
    for (int y = 20; y < 50; ++y) {
        thin.setPixel(70, y, qRgba(90, 0, 0, 255));
    }
    thin.setPixel(40, 40, qRgba(10, 100, 30, 120));
    struct Case {
        const char* name;
        QImage image;
        double sigma;
    };
    const Case cases[] = {
        { "thin shapes far apart", thin, 2.3 },
        { "a large disc",
            painted({ 120, 110 },
                [](QPainter& p) {
                    p.setPen(Qt::NoPen);
                    p.setBrush(QColor(30, 30, 40, 230));
                    p.drawEllipse(QRectF(10, 8, 100, 94));
                }),
            3.3 },
        { "a ring over a disc of another colour",
            painted({ 100, 100 },
                [](QPainter& p) {
                    p.setPen(Qt::NoPen);
                    p.setBrush(QColor(200, 60, 60));
                    p.drawEllipse(QRectF(5, 5, 90, 90));
                    p.setBrush(QColor(20, 60, 160, 200));
                    p.setCompositionMode(QPainter::CompositionMode_Source);
                    p.drawEllipse(QRectF(30, 30, 40, 40));
                    p.setBrush(Qt::transparent);
                    p.drawEllipse(QRectF(42, 42, 16, 16));
                }),
            2.0 },
        { "a filled box touching the edges",
            painted({ 70, 50 }, [](QPainter& p) { p.fillRect(QRect(0, 0, 70, 38), QColor(10, 200, 90)); }),
            2.6 },
        { "a gradient, one colour nowhere",
            painted({ 80, 40 },
                [](QPainter& p) {
                    QLinearGradient gradient(0, 0, 80, 0);
                    gradient.setColorAt(0, QColor(255, 0, 0));
                    gradient.setColorAt(1, QColor(0, 0, 255, 100));
                    p.fillRect(QRect(4, 4, 72, 32), gradient);
                }),
            1.5 },
    };
    for (const Case& c : cases) {
        EXPECT_LE(largestDifferenceFromConvolution(c.image, c.sigma), 1) << c.name;
    }
    QImage blurred = thin;
    blurImage(blurred, 2.3);
    EXPECT_GT(qAlpha(blurred.pixel(70, 20 - 4)), 0);
    EXPECT_EQ(qAlpha(blurred.pixel(70, 20 - 7 - 1)), 0);

    // An opacity image blurs as the opacity of the same image in colour.
    for (const Case& c : cases) {
        QImage opacity = c.image.convertToFormat(QImage::Format_Alpha8);
        blurImage(opacity, c.sigma);
        QImage coloured = c.image;
        blurImage(coloured, c.sigma);
        int largest = 0;
        for (int y = 0; y < opacity.height(); ++y) {
            for (int x = 0; x < opacity.width(); ++x) {
                largest
                    = std::max(largest, std::abs(opacity.constScanLine(y)[x] - qAlpha(coloured.pixel(x, y))));
            }
        }
        EXPECT_EQ(largest, 0) << c.name;
    }
}

// A large shadow whose brush varies only in opacity (a plain colour, a gradient between one
// colour and transparent) is kept as one byte a pixel and coloured when drawn; small ones and
// brushes of two colours are kept in colour. Either way it looks as the shape filled in colour
// and blurred. One spread far enough (here the larger sigma at ratio 2) is blurred at half the
// resolution, and looks the same to within two levels.
TEST(BlurredShapes, LargeOneColourShadowsKeepOnlyTheirOpacityAndLookTheSame)
{
    BlurredShapeCache& cache = BlurredShapeCache::shared();
    for (const auto& [scale, sigma] : { std::pair(1.0, 2.2), std::pair(8.0, 2.2), std::pair(8.0, 3.4) }) {
        const QPointF centre = QPointF(40, 30) * scale;
        QRadialGradient glow(centre, 30 * scale);
        glow.setColorAt(0.5, Qt::transparent);
        glow.setColorAt(0.8, QColor(230, 120, 40, 200));
        glow.setColorAt(1, QColor(230, 120, 40, 0));
        QLinearGradient twoColours(0, 0, 80 * scale, 0);
        twoColours.setColorAt(0, QColor(255, 0, 0));
        twoColours.setColorAt(1, QColor(0, 0, 255, 100));
        const bool large = scale > 1;
        struct Case {
            const char* name;
            QBrush brush;
            qsizetype bytesPerPixel;
        };
        const Case cases[] = {
            { "a plain colour", QColor(20, 30, 200, 180), large ? 1 : 4 },
            { "one colour fading out", glow, large ? 1 : 4 },
            { "two colours", twoColours, 4 },
        };
        QPainterPath ring;
        ring.addEllipse(centre, 26 * scale, 22 * scale);
        ring.addEllipse(centre, 12 * scale, 10 * scale);
        const QSizeF size = QSizeF(80, 60) * scale;
        for (const Case& c : cases) {
            for (const qreal ratio : { 1.0, 2.0 }) {
                cache.clear();
                const QColor ground(40, 40, 50);
                const QImage drawn = renderOffscreen(size, ratio, [&](QPainter& painter) {
                    painter.fillRect(QRectF(QPointF(0, 0), size), ground);
                    fillPathBlurred(painter, ring, c.brush, sigma);
                });
                // The plain way: the shape in colour over the whole image, blurred, then composed.
                QImage shape(drawn.size(), QImage::Format_ARGB32_Premultiplied);
                shape.fill(Qt::transparent);
                {
                    QPainter painter(&shape);
                    painter.setRenderHint(QPainter::Antialiasing);
                    painter.scale(ratio, ratio);
                    painter.fillPath(ring, c.brush);
                }
                blurImage(shape, sigma * ratio);
                QImage expected(shape.size(), QImage::Format_ARGB32_Premultiplied);
                expected.fill(ground);
                QPainter(&expected).drawImage(0, 0, shape);
                int largest = 0;
                for (int y = 0; y < expected.height(); ++y) {
                    for (int x = 0; x < expected.width(); ++x) {
                        const QRgb p = drawn.pixel(x, y);
                        const QRgb q = expected.pixel(x, y);
                        largest = std::max({ largest, std::abs(qRed(p) - qRed(q)),
                            std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q)) });
                    }
                }
                const bool halved = c.bytesPerPixel == 1 && sigma * ratio >= 5.5;
                EXPECT_LE(largest, halved ? 2 : 1) << c.name << " " << scale << " " << sigma << " " << ratio;
                // One image kept, the shape grown by the kernel's reach: its bytes tell how many
                // channels it holds.
                const double reach = std::ceil(3 * sigma * ratio);
                const double pixels
                    = (52 * scale * ratio + 2 * reach + 1) * (44 * scale * ratio + 2 * reach + 1);
                EXPECT_NEAR(static_cast<double>(cache.bytes()) / pixels, static_cast<double>(c.bytesPerPixel),
                    0.15 * static_cast<double>(c.bytesPerPixel))
                    << c.name << " " << scale << " " << ratio;
            }
        }
    }
    // Drawn in another composition, the transparent parts of the kept image count too: here they
    // clear what lies within the shadow's box but beyond its reach.
    cache.clear();
    QPainterPath disc;
    disc.addEllipse(QPointF(300, 300), 240, 240);
    const QImage kept = renderOffscreen(QSizeF(600, 600), 1, [&](QPainter& painter) {
        painter.fillRect(QRectF(0, 0, 600, 600), QColor(40, 40, 50));
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        fillPathBlurred(painter, disc, QColor(0, 0, 0, 200), 2.2);
    });
    EXPECT_EQ(qAlpha(kept.pixel(300, 300)), 200);
    EXPECT_EQ(qAlpha(kept.pixel(70, 70)), 0);
    EXPECT_EQ(qAlpha(kept.pixel(5, 5)), 255);
    cache.clear();
}

// A shadow painted again at the same place within a device pixel is composed from the kept image,
// exactly as drawn; another colour, pixel ratio, place within a pixel or size blurs anew, and many
// sizes stay within the bound.
TEST(BlurredShapes, AShapeIsBlurredOnceAndAnewOnlyWhenItsLookChanges)
{
    BlurredShapeCache& cache = BlurredShapeCache::shared();
    cache.clear();
    const auto draw = [](QPointF at, qreal ratio, QColor colour, double side) {
        return renderOffscreen(QSizeF(60, 60), ratio, [&](QPainter& painter) {
            painter.fillRect(QRectF(0, 0, 60, 60), QColor(40, 40, 50));
            QPainterPath path;
            path.addEllipse(at, side, side);
            fillPathBlurred(painter, path, colour, 2.5);
        });
    };
    const QColor shade(0, 0, 0, 120);
    qint64 blurred = cache.blurCount();
    const QImage first = draw({ 30, 30 }, 2, shade, 8);
    EXPECT_EQ(cache.blurCount(), blurred + 1);
    // One whole pixel away: the same image, moved.
    const QImage moved = draw({ 31, 30 }, 2, shade, 8);
    EXPECT_EQ(cache.blurCount(), blurred + 1);
    EXPECT_EQ(moved.copy(2, 0, 118, 120), first.copy(0, 0, 118, 120));
    struct Case {
        const char* name;
        QPointF at;
        qreal ratio;
        QColor colour;
        double side;
    };
    const Case cases[] = {
        { "colour", { 30, 30 }, 2, QColor(200, 0, 0, 120), 8 },
        { "pixel ratio", { 30, 30 }, 1, shade, 8 },
        { "place within a pixel", { 30.25, 30 }, 2, shade, 8 },
        { "size", { 30, 30 }, 2, shade, 9 },
    };
    for (const Case& c : cases) {
        blurred = cache.blurCount();
        EXPECT_NE(draw(c.at, c.ratio, c.colour, c.side), first) << c.name;
        EXPECT_EQ(cache.blurCount(), blurred + 1) << c.name;
    }

    cache.setByteLimit(200 * 1024);
    for (double side = 4; side < 24; side += 0.5) {
        draw({ 30, 30 }, 2, shade, side);
        ASSERT_LE(cache.bytes(), cache.byteLimit()) << side;
    }
    cache.setByteLimit(BlurredShapeCache::kDefaultByteLimit);
    cache.clear();
}

// A large shadow leaves out what is painted over afterwards, and nothing else: outside the hidden
// pixels the image is the whole shadow's, wherever the region's rectangles start, end, share a
// band or leave gaps; inside, the ground still shows.
TEST(BlurredShapes, ALargeShadowLeavesOutOnlyTheHiddenPixels)
{
    QPainterPath disc;
    // Large enough to be kept as opacity at either ratio: only such shadows leave pixels out.
    disc.addEllipse(QPointF(200, 170), 190, 160);
    QRegion hidden;
    for (const QRect& rect : { QRect(120, 60, 160, 37), QRect(90, 97, 60, 90), QRect(170, 97, 130, 90),
             QRect(60, 190, 280, 3), QRect(140, 200, 100, 50) }) {
        hidden += rect;
    }
    const QColor ground(40, 40, 50);
    for (const qreal ratio : { 1.0, 2.0 }) {
        const QRegion deviceHidden = QTransform::fromScale(ratio, ratio).map(hidden);
        const auto draw = [&](const QRegion& leftOut) {
            BlurredShapeCache::shared().clear();
            return renderOffscreen(QSizeF(400, 340), ratio, [&](QPainter& painter) {
                painter.fillRect(QRectF(0, 0, 400, 340), ground);
                fillPathBlurred(painter, disc, QColor(200, 40, 0, 220), 3.0, leftOut);
            });
        };
        const QImage whole = draw(QRegion());
        const QImage left = draw(deviceHidden);
        int differing = 0;
        for (int y = 0; y < whole.height(); ++y) {
            for (int x = 0; x < whole.width(); ++x) {
                if (!deviceHidden.contains(QPoint(x, y))) {
                    differing += whole.pixel(x, y) != left.pixel(x, y);
                }
            }
        }
        EXPECT_EQ(differing, 0) << ratio;
        EXPECT_EQ(pixelAt(left, QPointF(200, 120)), ground) << ratio;
        EXPECT_NE(pixelAt(whole, QPointF(200, 120)), ground) << ratio;
    }
    BlurredShapeCache::shared().clear();
}
