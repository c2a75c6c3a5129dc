// Painted layers drawn once and composed afterwards: the cached drawing matches a direct one, is
// renewed when the size, pixel ratio or colours change, and the cache stays within its bound.
#include "common/constants/app_switches.h"
#include "common/constants/main_colors.h"
#include "common/utils/task_utils.h"
#include "common/widgets/painting/blur.h"
#include "common/widgets/painting/custom_paint.h"
#include "common/widgets/painting/layer_image_cache.h"
#include "common/widgets/painting/layer_pixels.h"
#include "common/widgets/painting/paint_memory.h"
#include "common/widgets/painting/pixel_runs.h"
#include "common/widgets/wheel/wheel_boarder_sector_painter.h"
#include "common/widgets/wheel/wheel_pressed_sector_painter.h"
#include "common/widgets/wheel/wheel_shadow.h"
#include "support/gui/widget_render.h"
#include "support/held_pool.h"
#include "support/offscreen_render.h"
#include "support/palette_reset.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRegion>
#include <QTransform>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <thread>
#include <vector>

namespace sonorell::tests {
namespace {

using enum BorderSideShadow;
constexpr double kPi = std::numbers::pi;

std::shared_ptr<CustomPainter> pressed(double radius, QColor inner = QColor(40, 40, 200))
{
    return std::make_shared<WheelPressedSectorPainter>(radius, -kPi / 8, kPi / 4,
        WheelPressedSectorPainter::Colors {
            QColor(200, 40, 40), inner, QColor(255, 255, 255, 128), Qt::black },
        QList<BorderSideShadow> { topLightShadow, leftDarkShadow, rightLightShadow });
}

// The pie slice the wheel shows of a sector's widget.
QPainterPath slice(QSizeF size)
{
    QPainterPath path(QPointF(size.width() / 2, size.height() / 2));
    path.arcTo(QRectF(QPointF(0, 0), size), 30, -60);
    return path;
}

class LayerImageCacheTest : public ::testing::Test {
protected:
    void SetUp() override { cache().clear(); }
    void TearDown() override
    {
        cache().setByteLimit(LayerImageCache::kDefaultByteLimit);
        cache().clear();
        appSwitches().useOldColorPalette = false;
        MainColors::applyPalette(false);
        resetPalettes();
    }
    static LayerImageCache& cache() { return LayerImageCache::shared(); }
    static qint64 drawn() { return cache().drawCount(); }
};

TEST_F(LayerImageCacheTest, ACachedLayerLooksAsTheDirectDrawingAndIsDrawnOnce)
{
    const QSize size(200, 200);
    const std::shared_ptr<CustomPainter> painter = pressed(90);
    for (const qreal ratio : { 1.0, 2.0 }) {
        SCOPED_TRACE(ratio);
        for (const bool clipped : { false, true }) {
            SCOPED_TRACE(clipped);
            CustomPaint widget(painter);
            if (clipped) {
                widget.setClipOutline(slice(size));
            }
            const qint64 before = drawn();
            const QImage first = renderWidget(widget, size, ratio);
            EXPECT_EQ(drawn(), before + 1);
            const QImage again = renderWidget(widget, size, ratio);
            EXPECT_EQ(drawn(), before + 1);
            EXPECT_EQ(again, first);

            QImage direct
                = renderOffscreen(size, ratio, [&](QPainter& canvas) { painter->paint(canvas, size); });
            if (clipped) {
                direct = clippedToOutline(direct, slice(size), ratio);
            }
            EXPECT_LE(largestChannelDifference(first, direct), 1);
        }
    }
}

// A shown box spares drawing what lies outside it: inside, the layer is the whole drawing's,
// outside it is transparent, and it is kept apart from the whole layer.
TEST_F(LayerImageCacheTest, AShownBoxDrawsOnlyWithinItAndIsKeptApart)
{
    const QSize size(200, 200);
    const std::shared_ptr<CustomPainter> painter = pressed(90);
    const QRectF shown(120, 60, 70, 90);
    for (const qreal ratio : { 1.0, 2.0 }) {
        SCOPED_TRACE(ratio);
        CustomPaint whole(painter);
        whole.setClipOutline(slice(size));
        CustomPaint part(painter);
        part.setClipOutline({ slice(size), shown });
        const qint64 before = drawn();
        const QImage all = renderWidget(whole, size, ratio);
        const QImage some = renderWidget(part, size, ratio);
        EXPECT_EQ(drawn(), before + 2);
        const QRect inside = QRectF(shown.topLeft() * ratio, shown.size() * ratio).toAlignedRect();
        int outsideDrawn = 0;
        for (int y = 0; y < some.height(); ++y) {
            for (int x = 0; x < some.width(); ++x) {
                if (!inside.contains(x, y)) {
                    outsideDrawn += qAlpha(some.pixel(x, y)) != 0;
                }
            }
        }
        EXPECT_EQ(outsideDrawn, 0);
        EXPECT_EQ(some.copy(inside), all.copy(inside));
        EXPECT_GT(largestChannelDifference(some, all), 0);
    }
}

// A painter that gives no key: its drawing cannot be kept.
class Unkeyed : public CustomPainter {
public:
    void paint(QPainter& canvas, QSizeF size) const override
    {
        canvas.fillRect(QRectF(QPointF(0, 0), size), QColor(200, 60, 60));
    }
    bool shouldRepaint(const CustomPainter&) const override { return false; }
};

TEST_F(LayerImageCacheTest, AnUnkeyedDrawingIsClippedSmoothlyAndNeverKept)
{
    const QSize size(120, 120);
    CustomPaint widget(std::make_shared<Unkeyed>());
    widget.setClipOutline(slice(size));
    const qint64 before = drawn();
    const QImage image = renderWidget(widget, size, 2);
    EXPECT_EQ(drawn(), before);
    EXPECT_EQ(cache().count(), 0);
    const QImage direct = clippedToOutline(
        renderOffscreen(size, 2, [&](QPainter& canvas) { Unkeyed().paint(canvas, size); }), slice(size), 2);
    EXPECT_LE(largestChannelDifference(image, direct), 1);
    // Smooth: the slice's edge holds pixels neither fully in nor fully out.
    bool partial = false;
    for (int x = 0; x < image.width() && !partial; ++x) {
        for (int y = 0; y < image.height() && !partial; ++y) {
            const int alpha = qAlpha(image.pixel(x, y));
            partial = alpha > 0 && alpha < 255;
        }
    }
    EXPECT_TRUE(partial);
}

TEST_F(LayerImageCacheTest, ALayerIsRenewedForANewSizePixelRatioOrColour)
{
    CustomPaint widget(pressed(90));
    const QImage base = renderWidget(widget, QSize(200, 200), 1);
    struct Case {
        const char* name;
        std::function<QImage()> change;
    };
    const std::vector<Case> cases {
        { "size", [&] { return renderWidget(widget, QSize(210, 200), 1); } },
        { "pixel ratio", [&] { return renderWidget(widget, QSize(200, 200), 2); } },
        { "colour",
            [&] {
                widget.setPainter(pressed(90, QColor(200, 200, 40)));
                return renderWidget(widget, QSize(200, 200), 1);
            } },
    };
    for (const Case& c : cases) {
        const qint64 before = drawn();
        const QImage changed = c.change();
        EXPECT_EQ(drawn(), before + 1) << c.name;
        EXPECT_NE(changed, base) << c.name;
    }
    // The first look is still cached: going back draws nothing.
    widget.setPainter(pressed(90));
    const qint64 before = drawn();
    EXPECT_EQ(renderWidget(widget, QSize(200, 200), 1), base);
    EXPECT_EQ(drawn(), before);
}

TEST_F(LayerImageCacheTest, ThePaletteSwitchABorderSectorReadsRenewsItsLayer)
{
    const auto border = std::make_shared<WheelBoarderSectorPainter>(90, -kPi / 8, kPi / 4,
        WheelBoarderSectorPainter::Colors { QColor(200, 40, 40), QColor(40, 200, 40), QColor(40, 40, 200),
            QColor(255, 255, 255, 128), Qt::black },
        QList<BorderSideShadow> { topLightShadow, rightLightShadow });
    CustomPaint widget(border);
    const QImage standard = renderWidget(widget, QSize(200, 200), 1);
    appSwitches().useOldColorPalette = true;
    widget.update();
    const qint64 before = drawn();
    const QImage legacy = renderWidget(widget, QSize(200, 200), 1);
    EXPECT_EQ(drawn(), before + 1);
    EXPECT_NE(legacy, standard);
}

TEST_F(LayerImageCacheTest, ResizingManyTimesStaysWithinTheBound)
{
    // About six layers of the largest size fit.
    const qsizetype bound = 6 * 120 * 120 * 4;
    cache().setByteLimit(bound);
    CustomPaint widget(pressed(60));
    for (int side = 40; side <= 240; side += 2) {
        renderWidget(widget, QSize(side, side), side % 4 == 0 ? 1 : 2);
        ASSERT_LE(cache().bytes(), bound) << side;
    }
    EXPECT_GT(cache().count(), 0);
    EXPECT_LT(cache().count(), 40);
    // The latest size is among those kept.
    const qint64 before = drawn();
    renderWidget(widget, QSize(240, 240), 1);
    EXPECT_EQ(drawn(), before);
}

TEST_F(LayerImageCacheTest, LayersAreCroppedToWhatIsPainted)
{
    const QPainterPath outline = slice(QSizeF(200, 200));
    const LayerImageCache::Layer layer = cache().get(QByteArrayLiteral("square"), QSizeF(200, 200), 2,
        QPainterPath(), [](QPainter& canvas) { canvas.fillRect(QRectF(50, 60, 10, 20), Qt::red); });
    EXPECT_EQ(layer.origin, QPoint(100, 120));
    EXPECT_EQ(layer.image.size(), QSize(20, 40));

    // A layer that fills most of its bounds is kept as one image.
    const LayerImageCache::Layer most = cache().get(QByteArrayLiteral("most"), QSizeF(100, 100), 1,
        QPainterPath(), [](QPainter& canvas) { canvas.fillRect(QRectF(2, 3, 95, 90), Qt::red); });
    EXPECT_EQ(most.origin, QPoint(2, 3));
    ASSERT_EQ(most.image.size(), QSize(95, 90));
    for (const QPoint corner : { QPoint(0, 0), QPoint(94, 0), QPoint(0, 89), QPoint(94, 89) }) {
        EXPECT_EQ(most.image.pixel(corner), qRgb(255, 0, 0)) << corner.x() << "," << corner.y();
    }

    const LayerImageCache::Layer empty = cache().get(QByteArrayLiteral("outside"), QSizeF(200, 200), 1,
        outline, [](QPainter& canvas) { canvas.fillRect(QRectF(0, 0, 40, 40), Qt::red); });
    EXPECT_TRUE(empty.image.isNull());
    EXPECT_TRUE(cache().contains(QByteArrayLiteral("outside"), QSizeF(200, 200), 1, outline));
}

// Clipping keeps what a smooth fill of the outline covers, whichever rule the outline fills by.
TEST_F(LayerImageCacheTest, ClippingKeepsWhatTheOutlineFillsUnderEitherRule)
{
    QPainterPath overlapping;
    overlapping.addRect(10, 10, 40, 40);
    overlapping.addEllipse(QPointF(50, 50), 25.3, 25.3);
    for (const Qt::FillRule rule : { Qt::OddEvenFill, Qt::WindingFill }) {
        SCOPED_TRACE(rule);
        overlapping.setFillRule(rule);
        for (const qreal ratio : { 1.0, 2.0 }) {
            SCOPED_TRACE(ratio);
            QImage image(QSize(100, 100) * ratio, QImage::Format_ARGB32_Premultiplied);
            image.fill(QColor(200, 100, 50));
            const QImage clipped = clippedToOutline(image, overlapping, ratio);
            const QImage covered = renderOffscreen(QSizeF(100, 100), ratio, [&](QPainter& canvas) {
                canvas.setRenderHint(QPainter::Antialiasing);
                canvas.fillPath(overlapping, Qt::black);
            });
            int largest = 0;
            for (int y = 0; y < clipped.height(); ++y) {
                for (int x = 0; x < clipped.width(); ++x) {
                    largest = std::max(
                        largest, std::abs(qAlpha(clipped.pixel(x, y)) - qAlpha(covered.pixel(x, y))));
                }
            }
            EXPECT_LE(largest, 1);
            if (rule == Qt::WindingFill) {
                // Exactly what the raster engine keeps of varied, translucent pixels within a mask
                // of the outline.
                QImage varied(image.size(), QImage::Format_ARGB32_Premultiplied);
                for (int y = 0; y < varied.height(); ++y) {
                    for (int x = 0; x < varied.width(); ++x) {
                        varied.setPixel(x, y,
                            qPremultiply(qRgba(x * 7 % 256, y * 5 % 256, (x + y) % 256, (x * y) % 256)));
                    }
                }
                QImage masked(varied.size(), QImage::Format_ARGB32_Premultiplied);
                masked.fill(Qt::transparent);
                {
                    QPainter painter(&masked);
                    painter.setRenderHint(QPainter::Antialiasing);
                    painter.scale(ratio, ratio);
                    painter.fillPath(overlapping, Qt::black);
                    painter.resetTransform();
                    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
                    painter.drawImage(0, 0, varied);
                }
                EXPECT_EQ(largestChannelDifference(clippedToOutline(varied, overlapping, ratio), masked), 0);
            }
            // The overlap is kept by the winding rule only.
            EXPECT_EQ(qAlpha(clipped.pixel(QPoint(40, 40) * ratio)), rule == Qt::WindingFill ? 255 : 0);
            EXPECT_EQ(qAlpha(clipped.pixel(QPoint(90, 5) * ratio)), 0);
            EXPECT_EQ(clipped.pixel(QPoint(15, 15) * ratio), qRgb(200, 100, 50));
        }
    }
}

// A layer that fills little of its bounds is kept as bands of its painted columns, one that fills
// most of them as one image (a large one in memory of its own); either way it composes to exactly
// the drawing, down to single pixels at the corners and band edges.
TEST_F(LayerImageCacheTest, ALayerKeptInBandsOrWholeComposesToExactlyItsDrawing)
{
    const int band = LayerImageCache::kBandRows;
    struct Case {
        const char* name;
        QSizeF size;
        std::function<void(QPainter&)> draw;
        bool inBands;
    };
    const auto dot = [](QPainter& canvas, int x, int y) {
        canvas.fillRect(QRectF(x / 2.0, y / 2.0, 0.5, 0.5), QColor(30, 200, 90));
    };
    const Case cases[] = {
        { "thin diagonal line", QSizeF(300, 300),
            [](QPainter& canvas) {
                canvas.setRenderHint(QPainter::Antialiasing);
                canvas.setPen(QPen(QColor(250, 250, 250, 180), 2));
                canvas.drawLine(QPointF(10, 12), QPointF(290, 285));
            },
            true },
        { "dots at band edges", QSizeF(300, 300),
            [&](QPainter& canvas) {
                for (const QPoint at : { QPoint(0, 0), QPoint(0, band - 1), QPoint(599, band),
                         QPoint(300, 2 * band - 1), QPoint(599, 599), QPoint(5, 599) }) {
                    dot(canvas, at.x(), at.y());
                }
            },
            true },
        { "opaque disc in a soft ring", QSizeF(300, 300),
            [](QPainter& canvas) {
                canvas.setRenderHint(QPainter::Antialiasing);
                canvas.setPen(QPen(QColor(250, 250, 250, 120), 6));
                canvas.setBrush(QColor(0x36, 0x35, 0x3c));
                canvas.drawEllipse(QPointF(150, 150), 120, 120);
            },
            true },
        { "large filled box", QSizeF(400, 400),
            [](QPainter& canvas) {
                canvas.fillRect(QRectF(1, 1, 398, 398), QColor(90, 40, 200, 220));
                canvas.fillRect(QRectF(0, 0, 0.5, 0.5), Qt::white);
            },
            false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LayerImageCache::Layer layer
            = cache().get(QByteArray(c.name), c.size, 2, QPainterPath(), c.draw);
        EXPECT_EQ(layer.image.isNull(), c.inBands);
        EXPECT_EQ(layer.parts.isEmpty(), !c.inBands);
        // Only a wide box of one opaque colour is kept as that colour.
        EXPECT_EQ(layer.flats.isEmpty(), QByteArray(c.name) != "opaque disc in a soft ring");
        const QImage direct = renderOffscreen(c.size, 2, c.draw);
        EXPECT_EQ(largestChannelDifference(layer.composed(direct.size()), direct), 0);
    }
    // The bands leave out most of the line's empty box.
    const LayerImageCache::Layer line
        = cache().get(QByteArray("thin diagonal line"), QSizeF(300, 300), 2, QPainterPath(), cases[0].draw);
    EXPECT_LT(line.bytes(), 600 * 600 * 4 / 4);
}

// The flat inside of a layer costs no memory, and it is drawn as its pixels would be: filled
// where it replaces what lies beneath, blended otherwise (at an opacity, in another composition).
TEST_F(LayerImageCacheTest, AFlatInsideIsKeptAsItsColourAndDrawnAsItsPixels)
{
    const QSizeF size(200, 200);
    const auto disc = [](QPainter& canvas) {
        canvas.setRenderHint(QPainter::Antialiasing);
        canvas.setPen(Qt::NoPen);
        canvas.setBrush(QColor(0x5b, 0x58, 0xdc));
        canvas.drawEllipse(QPointF(100, 100), 90, 90);
    };
    const LayerImageCache::Layer layer
        = cache().get(QByteArrayLiteral("disc"), size, 2, QPainterPath(), disc);
    ASSERT_FALSE(layer.flats.isEmpty());
    // The disc's box holds about 360 by 360 pixels; its rim alone is kept.
    EXPECT_LT(layer.bytes(), 360 * 360 * 4 / 2);
    QImage plain = renderOffscreen(size, 2, disc).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Pixel for pixel, as the layer is drawn.
    plain.setDevicePixelRatio(1);
    const QColor ground(20, 120, 60, 200);
    struct Way {
        const char* name;
        qreal opacity;
        QPainter::CompositionMode mode;
    };
    for (const Way& way : { Way { "over", 1.0, QPainter::CompositionMode_SourceOver },
             Way { "at an opacity", 0.6, QPainter::CompositionMode_SourceOver },
             Way { "beneath", 1.0, QPainter::CompositionMode_DestinationOver } }) {
        SCOPED_TRACE(way.name);
        const auto drawn = [&](const std::function<void(QPainter&)>& draw) {
            QImage image(plain.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(ground);
            QPainter painter(&image);
            painter.setOpacity(way.opacity);
            painter.setCompositionMode(way.mode);
            draw(painter);
            return image;
        };
        EXPECT_EQ(largestChannelDifference(
                      drawn([&](QPainter& painter) { layer.drawAt(painter, QPointF(layer.origin)); }),
                      drawn([&](QPainter& painter) { painter.drawImage(0, 0, plain); })),
            0);
    }
}

// Layers are drawn on one kept canvas; a layer drawn while another is being drawn gets its own,
// so neither overwrites the other.
TEST_F(LayerImageCacheTest, ALayerDrawnWithinAnotherLeavesBothIntact)
{
    const QSizeF size(200, 200);
    const auto inner = [](QPainter& canvas) { canvas.fillRect(QRectF(20, 20, 60, 60), QColor(200, 30, 30)); };
    const auto outer = [&](QPainter& canvas) {
        canvas.fillRect(QRectF(0, 100, 200, 100), QColor(20, 20, 220));
        const LayerImageCache::Layer nested
            = cache().get(QByteArrayLiteral("inner"), size, 2, QPainterPath(), inner);
        canvas.save();
        canvas.resetTransform();
        nested.drawAt(canvas, QPointF(nested.origin));
        canvas.restore();
    };
    const LayerImageCache::Layer layer
        = cache().get(QByteArrayLiteral("outer"), size, 2, QPainterPath(), outer);
    const QImage direct = renderOffscreen(size, 2, [&](QPainter& canvas) {
        canvas.fillRect(QRectF(0, 100, 200, 100), QColor(20, 20, 220));
        inner(canvas);
    });
    EXPECT_EQ(largestChannelDifference(layer.composed(direct.size()), direct), 0);
    const LayerImageCache::Layer kept
        = cache().get(QByteArrayLiteral("inner"), size, 2, QPainterPath(), inner);
    EXPECT_EQ(largestChannelDifference(kept.composed(QSize(400, 400)),
                  renderOffscreen(size, 2, inner).convertToFormat(QImage::Format_ARGB32_Premultiplied)),
        0);
}

// A shadow blurred into a kept layer lives on in the layer, so the blurred-shape cache does not
// keep it again; blurred outside a layer, it is kept.
TEST_F(LayerImageCacheTest, ShapesBlurredIntoAKeptLayerAreNotKeptTwice)
{
    BlurredShapeCache& shapes = BlurredShapeCache::shared();
    shapes.clear();
    const QSizeF size(200, 200);
    const auto shadow = [](QPainter& canvas) {
        QPainterPath disc;
        disc.addEllipse(QPointF(100, 100), 60, 60);
        fillPathBlurred(canvas, disc, QColor(0, 0, 0, 160), 4);
    };
    const qint64 blurred = shapes.blurCount();
    const LayerImageCache::Layer layer
        = cache().get(QByteArrayLiteral("shadow"), size, 2, QPainterPath(), shadow);
    EXPECT_EQ(shapes.blurCount(), blurred + 1);
    EXPECT_EQ(shapes.bytes(), 0);
    const QImage direct = renderOffscreen(size, 2, shadow);
    EXPECT_EQ(shapes.blurCount(), blurred + 2);
    EXPECT_GT(shapes.bytes(), 0);
    EXPECT_EQ(largestChannelDifference(layer.composed(direct.size()), direct), 0);
    shapes.clear();
}

// Drawings ahead run on other threads; the keeps run on the caller's thread, each once, and a
// drawing that throws keeps nothing and stops no other.
TEST(PaintAheadTest, KeepsRunHereOnceAndAFailedDrawingKeepsNothing)
{
    std::vector<int> kept;
    std::vector<int> drawnValues(8, 0);
    std::vector<bool> keptHere;
    std::vector<PaintAheadJob> jobs;
    for (int i = 0; i < 8; ++i) {
        jobs.push_back({ [i, &drawnValues] {
                            if (i == 2) {
                                throw std::runtime_error("no drawing");
                            }
                            drawnValues[static_cast<size_t>(i)] = i * 10;
                        },
            [i, &kept, &keptHere, &drawnValues] {
                kept.push_back(drawnValues[static_cast<size_t>(i)]);
                keptHere.push_back(QThread::currentThread() == QCoreApplication::instance()->thread());
            },
            {} });
    }
    paintAhead(std::move(jobs));
    finishPaintAhead();
    finishPaintAhead();
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<int> { 0, 10, 30, 40, 50, 60, 70 }));
    EXPECT_TRUE(std::all_of(keptHere.begin(), keptHere.end(), [](bool here) { return here; }));
}

// The paint goes on while the drawings are drawn: asking for one waits for that one alone, not
// for a longer one drawn beside it.
TEST(PaintAheadTest, AskingForOneDrawingWaitsForItAlone)
{
    if (QThreadPool::globalInstance()->maxThreadCount() < 2) {
        GTEST_SKIP() << "one thread in the pool draws one drawing at a time";
    }
    QSemaphore gate;
    QSemaphore longStarted;
    QSemaphore waited;
    std::vector<QByteArray> kept;
    std::vector<PaintAheadJob> jobs;
    jobs.push_back({ [&gate, &longStarted] {
                        longStarted.release();
                        gate.acquire();
                    },
        [&kept] { kept.push_back("long"); }, "long" });
    jobs.push_back({ [] {}, [&kept] { kept.push_back("short"); }, "short" });
    // Should the wait take in the long drawing, it ends only when this lets it go.
    std::thread watchdog([&gate, &waited] {
        waited.tryAcquire(1, 5000);
        gate.release();
    });
    paintAhead(std::move(jobs));
    // On a helper: this thread draws nothing itself, however loaded the machine.
    EXPECT_TRUE(longStarted.tryAcquire(1, 5000));
    settlePaintAhead("short", [&kept] { return std::find(kept.begin(), kept.end(), "short") != kept.end(); });
    const std::vector<QByteArray> keptAfterWait = kept;
    waited.release();
    watchdog.join();
    finishPaintAhead();
    EXPECT_EQ(keptAfterWait, std::vector<QByteArray> { "short" });
    EXPECT_EQ(kept, (std::vector<QByteArray> { "short", "long" }));
}

// The shared pool may be busy with long work (an unpacking, a copy): the paint then draws
// everything itself when it first waits, without waiting for a helper to start.
TEST(PaintAheadTest, APoolBusyWithOtherWorkLeavesTheDrawingsHereAndIsNotWaitedFor)
{
    HeldPool held(*QThreadPool::globalInstance());
    std::vector<Qt::HANDLE> drewOn;
    std::vector<PaintAheadJob> jobs;
    for (int i = 0; i < 4; ++i) {
        jobs.push_back({ [&drewOn] { drewOn.push_back(QThread::currentThreadId()); }, {}, {} });
    }
    paintAhead(std::move(jobs));
    finishPaintAhead();
    EXPECT_FALSE(held.done());
    EXPECT_EQ(drewOn, std::vector<Qt::HANDLE>(4, QThread::currentThreadId()));
}

// A repaint of a region of several rectangles (a tap's) draws kept layers and decorations one
// rectangle at a time: inside the region it matches the whole paint exactly, outside it draws
// nothing, also where the widget is rendered at an offset.
TEST_F(LayerImageCacheTest, ARepaintOfSeveralRectanglesMatchesTheWholePaintThereAndDrawsNothingElse)
{
    const QSize size(200, 200);
    CustomPaint sector(pressed(90));
    sector.setClipOutline(slice(QSizeF(size)));
    WheelShadow disc(Qt::black);
    const QRegion region = QRegion(20, 20, 50, 50) + QRegion(100, 60, 90, 30) + QRegion(60, 95, 60, 10)
        + QRegion(110, 110, 80, 60);
    const QPoint at(7, 5);
    for (QWidget* widget : { static_cast<QWidget*>(&sector), static_cast<QWidget*>(&disc) }) {
        SCOPED_TRACE(widget->metaObject()->className());
        widget->resize(size);
        for (const qreal ratio : { 1.0, 2.0 }) {
            SCOPED_TRACE(ratio);
            const auto render = [&](const QRegion& through) {
                QImage image(
                    (size + QSize(2 * at.x(), 2 * at.y())) * ratio, QImage::Format_ARGB32_Premultiplied);
                image.setDevicePixelRatio(ratio);
                image.fill(Qt::transparent);
                // The offset places the region's top left.
                widget->render(&image, at + through.boundingRect().topLeft(), through, QWidget::DrawChildren);
                return image;
            };
            const QImage whole = render(QRegion());
            const QImage partial = render(region);
            const QRegion device = QTransform::fromScale(ratio, ratio).map(region.translated(at));
            int wrong = 0;
            int shown = 0;
            for (int y = 0; y < whole.height(); ++y) {
                for (int x = 0; x < whole.width(); ++x) {
                    const bool inside = device.contains(QPoint(x, y));
                    const QRgb expected = inside ? whole.pixel(x, y) : 0;
                    wrong += partial.pixel(x, y) != expected ? 1 : 0;
                    shown += inside && qAlpha(expected) != 0 ? 1 : 0;
                }
            }
            EXPECT_EQ(wrong, 0);
            EXPECT_GT(shown, 1000);
        }
    }
}

// Long work (an unpacking, a copy) runs on threads of its own: with all of them busy, a large
// fill here, which the raster engine hands in pieces to Qt's global pool, still ends at once.
TEST(BackgroundThreadsTest, LongWorkOnEveryThreadLeavesLargeFillsHereFree)
{
    HeldPool held(backgroundThreads());
    QImage image(1600, 1600, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath disc;
        disc.addEllipse(QRectF(10, 10, 1580, 1580));
        painter.fillPath(disc, QColor(20, 30, 200, 180));
    }
    EXPECT_FALSE(held.done());
    EXPECT_EQ(qAlpha(image.pixel(800, 800)), 180);
}

// A shadow blurred on another thread (a layer drawn ahead) looks as one blurred here, and the
// shape cache, which is this thread's, is left alone.
TEST(PaintAheadTest, AShadowBlurredOffTheUiThreadLooksTheSameAndIsNotKept)
{
    BlurredShapeCache& shapes = BlurredShapeCache::shared();
    shapes.clear();
    const auto draw = [] {
        QImage image(600, 600, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        QPainterPath disc;
        disc.addEllipse(QRectF(40, 40, 200, 180));
        fillPathBlurred(painter, disc, QColor(20, 20, 30, 200), blurSigma(6));
        return image;
    };
    QImage there;
    std::thread worker([&] { there = draw(); });
    worker.join();
    EXPECT_EQ(shapes.bytes(), 0);
    const QImage here = draw();
    EXPECT_GT(shapes.bytes(), 0);
    EXPECT_EQ(there, here);
    shapes.clear();
}

} // namespace
} // namespace sonorell::tests

// Where a run of one value ends, looking forwards or back, for runs that end within a word of
// eight bytes, on its edge, at the row's ends, or not at all.
TEST(PixelRunsTest, FindsWhereARunEndsInEitherDirection)
{
    std::vector<uchar> bytes(37, 0);
    std::fill(bytes.begin() + 9, bytes.begin() + 24, uchar(255));
    bytes[16] = 7;
    std::vector<QRgb> colours(13, 0);
    std::fill(colours.begin() + 3, colours.begin() + 11, 0xFF102030u);
    struct Case {
        int from;
        int to;
        bool bytes;
        unsigned value;
        int end;
        int start;
    };
    const Case cases[] = {
        { 0, 37, true, 0, 9, 24 },
        { 9, 24, true, 255, 16, 17 },
        { 17, 24, true, 255, 24, 17 },
        { 24, 37, true, 0, 37, 24 },
        { 0, 9, true, 0, 9, 0 },
        { 5, 5, true, 0, 5, 5 },
        { 0, 13, false, 0, 3, 11 },
        { 3, 13, false, 0xFF102030u, 11, 13 },
        { 4, 11, false, 0xFF102030u, 11, 4 },
        { 0, 13, false, 0xFF102030u, 0, 13 },
    };
    for (const Case& c : cases) {
        if (c.bytes) {
            const auto value = static_cast<uchar>(c.value);
            EXPECT_EQ(PixelRuns<uchar>::end(bytes.data(), c.from, c.to, value), c.end)
                << c.from << " " << c.to;
            EXPECT_EQ(PixelRuns<uchar>::start(bytes.data(), c.from, c.to, value), c.start)
                << c.from << " " << c.to;
        } else {
            EXPECT_EQ(PixelRuns<QRgb>::end(colours.data(), c.from, c.to, c.value), c.end)
                << c.from << " " << c.to;
            EXPECT_EQ(PixelRuns<QRgb>::start(colours.data(), c.from, c.to, c.value), c.start)
                << c.from << " " << c.to;
        }
    }
}

// A scratch image left under a tag is handed out again, pixels intact, for that tag, size and
// format only, and never once its memory has served another image.
TEST(ScratchImageTest, AnImageLeftUnderATagIsHandedOutAgainUntilItsMemoryIsReused)
{
    const QSize size(40, 30);
    {
        ScratchImage scratch(ScratchImage::Use::shadowMask);
        QImage image = scratch.image(size, QImage::Format_Alpha8);
        image.fill(123);
        scratch.leaveAs("disc");
    }
    {
        ScratchImage scratch(ScratchImage::Use::shadowMask);
        EXPECT_TRUE(scratch.imageLeftAs("ring", size, QImage::Format_Alpha8).isNull());
        EXPECT_TRUE(scratch.imageLeftAs("disc", QSize(40, 31), QImage::Format_Alpha8).isNull());
        const QImage again = scratch.imageLeftAs("disc", size, QImage::Format_Alpha8);
        ASSERT_FALSE(again.isNull());
        EXPECT_EQ(again.constScanLine(29)[39], 123);
        // Held meanwhile: another scratch image of the same use gets memory of its own.
        ScratchImage inner(ScratchImage::Use::shadowMask);
        EXPECT_TRUE(inner.imageLeftAs("disc", size, QImage::Format_Alpha8).isNull());
        QImage other = inner.image(size, QImage::Format_Alpha8);
        other.fill(9);
        EXPECT_EQ(again.constScanLine(29)[39], 123);
    }
    {
        ScratchImage scratch(ScratchImage::Use::shadowMask);
        scratch.image(size, QImage::Format_Alpha8).fill(1);
    }
    ScratchImage scratch(ScratchImage::Use::shadowMask);
    EXPECT_TRUE(scratch.imageLeftAs("disc", size, QImage::Format_Alpha8).isNull());
}
