/*
 * Checks the painted parts of the slider: the track with its two shadow images, the thumb and the
 * tick mark. Most tests paint into an offscreen image and then read either pixels or the static
 * image caches that the painting fills. Those caches and the palettes outlive a test, so the
 * fixture clears and resets them around each one, and the counts asserted here rely on starting
 * from empty caches.
 */
#include "common/constants/accent_colors.h"
#include "common/constants/gradient_colors.h"
#include "common/constants/main_colors.h"
#include "common/widgets/slider/gradient_slider_track_shape.h"
#include "common/widgets/slider/groove_slider_tick_mark_shape.h"
#include "common/widgets/slider/round_slider_thump_shape.h"
#include "common/widgets/slider/round_slider_thump_widget.h"
#include "common/widgets/slider/slider_paint.h"
#include "support/gui/widget_render.h"
#include "support/offscreen_render.h"
#include "support/palette_reset.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace sonorell;
using sonorell::tests::colorNear;
using sonorell::tests::pixelAt;
using sonorell::tests::renderOffscreen;
using sonorell::tests::renderWidget;
using sonorell::tests::resetPalettes;

namespace {

// Gives each test empty image caches and puts the palettes back afterwards, so tests may change
// colours and count cache entries without regard to their order.
class SliderShapesTest : public ::testing::Test {
protected:
    // Cleared before as well as after, since code outside this fixture may have filled the same
    // static caches.
    void SetUp() override { clearCaches(); }
    void TearDown() override
    {
        clearCaches();
        resetPalettes();
    }

    // Empties all three caches: thumb shadows, track shadows, and the copies of shadows scaled for
    // the screen. Leaving one out would let images from an earlier palette or test through.
    static void clearCaches()
    {
        RoundSliderThumpShape::shadowCache().clear();
        GradientSliderTrackShape::shadowCache().clear();
        clearScaledImageCache();
    }

    // The track drawn for a box of the size at the origin, the thumb at x on the track's middle.
    static QImage paintTrack(const GradientSliderTrackShape& shape, const SliderTheme& theme, QSizeF box,
        double x, Qt::LayoutDirection direction = Qt::LeftToRight)
    {
        return renderOffscreen(box, 1, [&](QPainter& p) {
            shape.paint(p, QPointF(), box, theme, 1.0, direction, QPointF(x, box.height() / 2));
        });
    }
};

} // namespace

TEST_F(SliderShapesTest, TrackRectFollowsTheMargins)
{
    struct Case {
        const char* name;
        bool wide;
        QSizeF box;
        QPointF offset;
        double trackHeight;
        QRectF expected;
    };
    // The narrow track keeps 2 free on both sides; the wide one keeps 5 on the left and 3 on the
    // right, so a box of 100 gives 5 to 97. The height is centred: (40 - 4) / 2 puts the top at
    // 18, and (70 - 10) / 2 at 30. An offset is simply added to the result.
    const Case cases[] = {
        { "narrow", false, { 300, 40 }, {}, 4, QRectF(QPointF(2, 18), QPointF(298, 22)) },
        { "wide", true, { 300, 40 }, {}, 4, QRectF(QPointF(5, 18), QPointF(297, 22)) },
        { "offset", false, { 300, 40 }, { 10, 20 }, 4, QRectF(QPointF(12, 38), QPointF(308, 42)) },
        { "tall track", true, { 100, 70 }, {}, 10, QRectF(QPointF(5, 30), QPointF(97, 40)) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SliderTheme theme;
        theme.trackHeight = c.trackHeight;
        const QRectF r = GradientSliderTrackShape(true, c.wide).getPreferredRect(c.box, theme, c.offset);
        EXPECT_EQ(r, c.expected);
    }
    SliderTheme theme;
    const QRectF narrow = GradientSliderTrackShape().getPreferredRect({ 300, 40 }, theme);
    EXPECT_DOUBLE_EQ(GradientSliderTrackShape::cornerRadius(narrow), 3);
    const auto images = GradientSliderTrackShape::shadowImages(narrow);
    // The track is 296 x 4 and the images reach 6 beyond it on every side: 296 + 12 = 308 and 4 +
    // 12 = 16.
    EXPECT_EQ(images.outer.size(), QSize(308, 16));
    EXPECT_EQ(images.inner.size(), QSize(308, 16));
    EXPECT_EQ(images.outer.devicePixelRatio(), 1);
}

TEST_F(SliderShapesTest, TrackImagesAreCachedPerRoundedSize)
{
    const GradientSliderTrackShape shape;
    const SliderTheme theme;
    auto& cache = GradientSliderTrackShape::shadowCache();
    paintTrack(shape, theme, { 300, 40 }, 100);
    // Asks for the images the paint has just built. The count staying at 1 shows that painting and
    // this call share an entry.
    const auto first = GradientSliderTrackShape::shadowImages(shape.getPreferredRect({ 300, 40 }, theme));
    EXPECT_EQ(cache.count(), 1);

    paintTrack(shape, theme, { 400, 40 }, 100);
    EXPECT_EQ(cache.count(), 2);
    // The key is the track's size, not the box's: 400 less the two margins of 2 is 396.
    EXPECT_TRUE(cache.contains({ 396, 4 }));

    // Back to the first width, and a width that rounds to it: the first images again.
    paintTrack(shape, theme, { 300, 40 }, 200);
    // The track is 296.3 wide here, which rounds to the 296 of the first paint.
    paintTrack(shape, theme, { 300.3, 40 }, 200);
    EXPECT_EQ(cache.count(), 2);
    const auto again = GradientSliderTrackShape::shadowImages(shape.getPreferredRect({ 300.3, 40 }, theme));
    // Equal cache keys mean the same image data, not merely an equal drawing made anew.
    EXPECT_EQ(again.outer.cacheKey(), first.outer.cacheKey());
    EXPECT_EQ(again.inner.cacheKey(), first.inner.cacheKey());
}

TEST_F(SliderShapesTest, ImageCachesStayWithinTheirByteBound)
{
    auto& cache = GradientSliderTrackShape::shadowCache();
    const SliderTheme theme;
    const GradientSliderTrackShape shape;
    // An entry holds an outer and an inner image of the same size, hence twice the outer one's
    // bytes.
    const qsizetype pair = 2
        * GradientSliderTrackShape::shadowImages(shape.getPreferredRect({ 300, 40 }, theme))
              .outer.sizeInBytes();
    // The limit is measured on the narrowest track. Any three of the wider ones that follow need
    // more than this, so older entries must go while the loop runs.
    cache.setByteLimit(3 * pair);
    for (int width = 300; width < 310; ++width) {
        paintTrack(shape, theme, { static_cast<double>(width), 40 }, 100);
    }
    EXPECT_LE(cache.bytes(), 3 * pair);
    EXPECT_GE(cache.count(), 1);
    // The most recent width is kept.
    EXPECT_TRUE(cache.contains({ 305, 4 }));
    // The cache is static and the lower limit would otherwise stay in force for later tests.
    cache.setByteLimit(GradientSliderTrackShape::Cache::kDefaultByteLimit);
}

// A track's shadows on a high-density screen are scaled once and kept: the kept copy must give the
// very pixels a direct paint gives, wherever the corner falls within a device pixel.
TEST_F(SliderShapesTest, ShadowsScaledOnceLookAsScaledAtEachPaint)
{
    const SliderTheme theme;
    const GradientSliderTrackShape shape;
    const QImage shadow
        = GradientSliderTrackShape::shadowImages(shape.getPreferredRect({ 300, 40 }, theme)).inner;
    struct Case {
        const char* name;
        qreal ratio;
        QPointF corner;
        double opacity;
        bool mirrored;
        bool antialiased;
        bool kept;
    };
    // The last field tells whether a scaled copy should be stored. Nothing is stored at ratio 1 or
    // under a mirroring transform, but the pixels must match a direct paint there too.
    const Case cases[] = {
        { "ratio 2, whole pixels", 2, { 3, 7 }, 1, false, true, true },
        { "ratio 2, half a pixel", 2, { 3.5, 7.25 }, 1, false, true, true },
        { "ratio 2, between device pixels", 2, { 3.3, 7.1 }, 1, false, true, true },
        { "ratio 2, without antialiasing", 2, { 3.3, 7.6 }, 1, false, false, true },
        { "ratio 2, dimmed", 2, { 3.5, 7.5 }, 0.4, false, true, true },
        { "ratio 1.5", 1.5, { 3.3, 7.7 }, 1, false, true, true },
        { "ratio 3", 3, { 3.5, 7.25 }, 1, false, true, true },
        { "ratio 1 draws as it is", 1, { 3.5, 7.5 }, 1, false, true, false },
        { "mirrored draws as it is", 2, { 3.5, 7.5 }, 1, true, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case counts from zero, so a copy kept by the case before cannot pass for its own.
        clearScaledImageCache();
        const auto draw = [&](bool once) {
            return renderOffscreen(QSizeF(320, 30), c.ratio, [&](QPainter& p) {
                // Something below, for the blending to show.
                p.fillRect(QRectF(0, 0, 160, 30), QColor(40, 90, 160, 200));
                p.setRenderHint(QPainter::Antialiasing, c.antialiased);
                p.setOpacity(c.opacity);
                if (c.mirrored) {
                    // Maps x to 320 - x, so the picture is flipped but stays inside the image.
                    p.translate(320, 0);
                    p.scale(-1, 1);
                }
                if (once) {
                    drawImageScaledOnce(p, c.corner, shadow);
                } else {
                    p.drawImage(c.corner, shadow);
                }
            });
        };
        const QImage direct = draw(false);
        const QImage first = draw(true);
        EXPECT_EQ(scaledImageCacheUse().count, c.kept ? 1 : 0);
        // The second draw takes the kept copy where there is one: the count does not grow and the
        // pixels must still be equal, without any tolerance.
        const QImage again = draw(true);
        EXPECT_EQ(scaledImageCacheUse().count, c.kept ? 1 : 0);
        EXPECT_TRUE(first == direct);
        EXPECT_TRUE(again == direct);
    }
}

TEST_F(SliderShapesTest, ScaledShadowsAreKeptPerPlaceWithinTheirBound)
{
    const SliderTheme theme;
    const GradientSliderTrackShape shape;
    const QImage shadow
        = GradientSliderTrackShape::shadowImages(shape.getPreferredRect({ 300, 40 }, theme)).outer;
    const auto drawAt = [&](QPointF corner) {
        renderOffscreen(QSizeF(320, 30), 2, [&](QPainter& p) { drawImageScaledOnce(p, corner, shadow); });
    };
    // At ratio 2 these corners fall on device pixels (4, 4) and (20, 6). Both are whole, so one
    // scaled copy serves both places.
    drawAt({ 2, 2 });
    drawAt({ 10, 3 });
    EXPECT_EQ(scaledImageCacheUse().count, 1) << "the same place within a device pixel";
    // 2.25 becomes 4.5 device pixels. Half a pixel off the grid blends differently, so this needs
    // a copy of its own.
    drawAt({ 2.25, 2 });
    EXPECT_EQ(scaledImageCacheUse().count, 2);
    // A window resized through many widths leaves no more than the bound.
    for (int width = 300; width < 400; ++width) {
        // Each width has its own track size and so its own shadows to scale, which makes the cache
        // grow until its bound holds it.
        renderOffscreen(QSizeF(width, 40), 2, [&](QPainter& p) {
            shape.paint(p, QPointF(), QSizeF(width, 40), theme, 1.0, Qt::LeftToRight, QPointF(100, 20));
        });
    }
    EXPECT_LE(scaledImageCacheUse().bytes, 16 * 1024 * 1024);
    EXPECT_GT(scaledImageCacheUse().count, 2);
}

TEST_F(SliderShapesTest, UntintedThumbsShareOneCacheEntryAndATintAddsOne)
{
    auto& cache = RoundSliderThumpShape::shadowCache();
    const RoundSliderThumpShape plain;
    const RoundSliderThumpShape other;
    const RoundSliderThumpShape mixer(10, QColor(0xFF373584));
    EXPECT_EQ(plain.getPreferredSize(false, true), QSizeF(20, 20));
    // A key of -1 stands for no tint; a tinted thumb uses its colour's ARGB value.
    EXPECT_EQ(plain.tintKey(), -1);
    EXPECT_EQ(mixer.tintKey(), 0xFF373584);

    const auto paint = [](const RoundSliderThumpShape& shape) {
        renderOffscreen({ 60, 60 }, 1, [&](QPainter& p) { shape.paintThumb(p, { 30, 30 }, Qt::white); });
    };
    paint(plain);
    paint(other);
    EXPECT_EQ(cache.count(), 1);
    // Two separate shape objects get the same image data, because the cache is keyed by radius and
    // tint and not by object.
    EXPECT_EQ(plain.shadowImages().inner.cacheKey(), other.shadowImages().inner.cacheKey());
    paint(mixer);
    EXPECT_EQ(cache.count(), 2);
    EXPECT_TRUE(cache.contains({ 10.0, -1 }));
    EXPECT_TRUE(cache.contains({ 10.0, 0xFF373584 }));
    // Compares a pixel too, as a separate entry alone would not prove that the tint reaches the
    // drawing.
    EXPECT_NE(mixer.shadowImages().inner.pixelColor(34, 34), plain.shadowImages().inner.pixelColor(34, 34));
}

TEST_F(SliderShapesTest, ThumbImagesKeepThePaletteTheyWereBuiltWith)
{
    const RoundSliderThumpShape thumb;
    const QImage standard = thumb.shadowImages().inner;
    MainColors::applyPalette(true);
    // The palette is not part of the key, so applying another one still returns the old images.
    // Code that switches palettes has to clear the cache itself, as the next step does.
    EXPECT_EQ(thumb.shadowImages().inner.cacheKey(), standard.cacheKey());
    RoundSliderThumpShape::shadowCache().clear();
    EXPECT_NE(thumb.shadowImages().inner, standard);
}

TEST_F(SliderShapesTest, ThumbWidgetTakesTwentyButDrawsItsShadowsAround)
{
    RoundSliderThumpWidget widget(RoundSliderThumpShape(10, QColor(0xFF373584)));
    widget.resize(300, 300);
    EXPECT_EQ(widget.boxRect().size(), QSize(20, 20));
    // QRect::center() rounds down for even sizes: a box covering 140 to 159 reports 149. Adding 1
    // gives 150, the true middle of the 300 wide widget.
    const QPoint centre = widget.boxRect().center() + QPoint(1, 1);
    EXPECT_EQ(widget.rect().center() + QPoint(1, 1), centre);

    const QImage image = renderWidget(widget, widget.size());
    const auto images = widget.shape().shadowImages();
    EXPECT_EQ(images.outer.size(), QSize(60, 60));
    // The outer shadow shows beyond the 20 x 20 box; the discs fill its middle.
    EXPECT_GT(pixelAt(image, QPointF(centre) + QPointF(2, 18)).alpha(), 10);
    EXPECT_GT(pixelAt(image, QPointF(centre) + QPointF(18, 2)).alpha(), 10);
    EXPECT_EQ(pixelAt(image, QPointF(centre)).alpha(), 255);
    // The ring at 9.4 is middle1.
    EXPECT_TRUE(colorNear(pixelAt(image, QPointF(centre) + QPointF(0, -9.4)), MainColors::middle1, 8));
}

TEST_F(SliderShapesTest, ActivePartInAccentGradientAndInactiveRightOfTheThumb)
{
    AccentColors::changeColor("FF0000", "0000FF");
    // Must follow the colour change, so that the accent gradient is rebuilt from red and blue
    // before the track is painted.
    GradientColors::updateGradientAccent();
    SliderTheme theme;
    theme.inactiveTrackColor = QColor(0, 255, 0);
    // The theme's active colour is left at its default, with which the active part takes the
    // accent gradient.
    const GradientSliderTrackShape shape(true, false);
    const QSizeF box(300, 40);
    for (const auto direction : { Qt::LeftToRight, Qt::RightToLeft }) {
        SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
        const bool ltr = direction == Qt::LeftToRight;
        // The thumb a third of the way along from the start of the text direction.
        const QImage image = paintTrack(shape, theme, box, ltr ? 100 : 200, direction);
        const auto at = [&](double fromStart) {
            // Measures from the start of the text direction, so the same checks serve both: 4 from
            // the start is x = 4 left to right and x = 296 right to left.
            return pixelAt(image, { ltr ? fromStart : 300 - fromStart, 20 });
        };
        const QColor start = at(4);
        EXPECT_GT(start.red(), 200);
        EXPECT_LT(start.blue(), 40);
        // Just short of the thumb at 100, where the gradient must have moved clearly from red
        // towards blue.
        const QColor nearThumb = at(96);
        EXPECT_GT(nearThumb.blue(), start.blue() + 60);
        // Past the thumb the inactive colour shows along the groove's edge, where the inner
        // shadow thins out.
        const QColor inactive = pixelAt(image, { ltr ? 200.0 : 100.0, 17.5 });
        EXPECT_GT(inactive.green(), inactive.red() + 20);
        EXPECT_GT(inactive.green(), inactive.blue() + 20);
    }
}

TEST_F(SliderShapesTest, TransparentActivePartShowsTheInnerShadowAlone)
{
    SliderTheme theme;
    theme.activeTrackColor = Qt::transparent;
    theme.inactiveTrackColor = QColor(0, 255, 0);
    const GradientSliderTrackShape shape(false, true);
    const QSizeF box(300, 40);
    const QImage track = paintTrack(shape, theme, box, 150);
    const QRectF r = shape.getPreferredRect(box, theme);
    const auto images = GradientSliderTrackShape::shadowImages(r);
    // The reference picture: the two shadow images and no track colour, placed 6 up and left of
    // the track because they reach that far beyond it. Outer goes first and inner over it.
    const QImage shadowsOnly = renderOffscreen(box, 1, [&](QPainter& p) {
        const QPointF corner = r.topLeft() - QPointF(6, 6);
        p.drawImage(corner, images.outer);
        p.drawImage(corner, images.inner);
    });
    // Left of the thumb, across the groove and along its edge, only the shadows show; right of it
    // the inactive colour shows along the edge.
    for (const double x : { 6.0, 60.0, 140.0 }) {
        for (const double y : { 17.5, 20.0 }) {
            SCOPED_TRACE(QString("%1,%2").arg(x).arg(y).toStdString());
            // Guards the comparison below: were the shadows nearly transparent here, a match would
            // say little about the active part.
            EXPECT_GT(pixelAt(shadowsOnly, { x, y }).alpha(), 200);
            EXPECT_TRUE(colorNear(pixelAt(track, { x, y }), pixelAt(shadowsOnly, { x, y }), 1));
        }
    }
    EXPECT_GT(pixelAt(track, { 200, 17.5 }).green(), pixelAt(shadowsOnly, { 200, 17.5 }).green() + 20);
}

TEST_F(SliderShapesTest, TickMarkIsTwelveWideAndTheSameWherePainted)
{
    const GrooveSliderTickMarkShape tick;
    EXPECT_EQ(tick.getPreferredSize(), QSizeF(12, 12));
    const QImage image = renderOffscreen({ 80, 40 }, 1, [&](QPainter& p) {
        tick.paint(p, { 20, 20 });
        tick.paint(p, { 60, 20 });
    });
    // The middle of the tick is its middle1 disc shaded by the inner half discs, and both ticks
    // look alike.
    EXPECT_EQ(pixelAt(image, { 20, 20 }).alpha(), 255);
    // The last two offsets lie outside the 12 x 12 tick, whose edge is 6 from its middle, so what
    // surrounds the ticks must match as well.
    for (const QPointF d : { QPointF(0, 0), QPointF(-4, 3), QPointF(9, -9), QPointF(-10, 0) }) {
        EXPECT_TRUE(colorNear(pixelAt(image, QPointF(20, 20) + d), pixelAt(image, QPointF(60, 20) + d), 1));
    }
}
