/*
 * Checks how a BoxDecoration becomes pixels: the room its shadows need, where fill, shadows and
 * clipping land, and which rendered images are shared or dropped. Most tests paint a decoration
 * through an InsetBoxDecorationPainter into an offscreen image and read single pixels; others
 * compare, scale or interpolate decorations as plain values. Painters take their images from one
 * shared DecorationImageCache, so the fixture empties it around each test and fixes the pixel
 * ratio. The last test compares the painter's result with a reference drawn step by step.
 */
#include "common/constants/main_colors.h"
#include "common/widgets/decoration/box_decoration.h"
#include "common/widgets/decoration/decorated_box.h"
#include "common/widgets/decoration/decoration_image_cache.h"
#include "common/widgets/decoration/inset_box_decoration_painter.h"
#include "common/widgets/painting/blur.h"
#include "support/gui/widget_render.h"
#include "support/offscreen_render.h"
#include "support/palette_reset.h"

#include <QLabel>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

using namespace sonorell;
using sonorell::tests::colorNear;
using sonorell::tests::pixelAt;
using sonorell::tests::renderOffscreen;
using sonorell::tests::resetPalettes;
using sonorell::tests::saveToGallery;

namespace {

// Cache and palette outlive a test, so whatever a test changes in them is undone in TearDown and
// the tests can run in any order.
class BoxDecorationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cache().clear();
        // Image sizes and keys depend on the ratio; fixing it at 1 makes the expected sizes
        // independent of the screen.
        cache().setPixelRatioForTesting(1.0);
    }
    void TearDown() override
    {
        cache().clear();
        cache().setPixelRatioForTesting(std::nullopt);
        // Undone here rather than in the test that lowers it, so that it also happens when an
        // assertion ends the test early.
        cache().setByteLimit(DecorationImageCache::kDefaultByteLimit);
        resetPalettes();
    }

    static DecorationImageCache& cache() { return DecorationImageCache::shared(); }

    // Names the pixels the painter holds: equal where two painters share one rendered image.
    static qint64 imageKey(const InsetBoxDecorationPainter& painter)
    {
        const LayerImageCache::Layer& layer = painter.layer();
        if (!layer.image.isNull()) {
            // Copies of a QImage that share their data have the same key, while a newly rendered
            // image has another even if its pixels are equal. This tells reuse from rendering
            // again.
            return layer.image.cacheKey();
        }
        // A layer kept in parts has no whole image, so its first part stands for it. An empty
        // layer gives 0, so two empty layers would compare as equal.
        return layer.parts.isEmpty() ? 0 : layer.parts.first().image.cacheKey();
    }

    // The decoration painted for a box at (margin, margin) of the size, in an image large enough
    // for its shadows.
    static QImage paint(InsetBoxDecorationPainter& painter, QSizeF size, double margin = 20)
    {
        // For a 60 by 30 box and a margin of 20 the image is 100 by 70 and the box covers x 20 to
        // 80 and y 20 to 50. A shadow reaching further than the margin is cut off.
        return renderOffscreen(size + QSizeF(2 * margin, 2 * margin), 1.0,
            [&](QPainter& canvas) { painter.paint(canvas, QPointF(margin, margin), size); });
    }
};

// Puts the inset flag last with a default, so that outer shadows can be written without it.
BoxShadow shadow(QColor color, QPointF offset, double blur, double spread, bool inset = false)
{
    return { color, offset, blur, spread, inset };
}

// The embossed look of a raised control and the same shadows cast inside for its sunken look.
QList<BoxShadow> embossShadows(bool inset)
{
    return { shadow(QColor(0, 0, 0, 200), QPointF(4, 4), 6, 0, inset),
        shadow(QColor(255, 255, 255, 60), QPointF(-4, -4), 6, 0, inset) };
}

// The fill is read from the current palette at each call, so decorations built before and after a
// palette change differ.
BoxDecoration emboss(bool inset)
{
    BoxDecoration decoration;
    decoration.color = MainColors::buttonColor;
    decoration.borderRadius = BorderRadius::circular(12);
    decoration.boxShadow = embossShadows(inset);
    return decoration;
}

} // namespace

TEST_F(BoxDecorationTest, PaddingAndImageSizeFollowTheOuterShadows)
{
    struct Case {
        const char* name;
        std::optional<QList<BoxShadow>> shadows;
        // Expected room on each side of the box, which is why it counts twice in the image size.
        double padding;
        // Inset shadows may darken the centre.
        bool plainCentre = true;
    };
    const QColor black(0, 0, 0, 128);
    // The expected paddings fit twice the blur plus the spread plus the larger offset component: 2
    // * 4 + 1 + 3 = 12. A list without outer shadows still gives 2, but no list at all gives 0. In
    // the mixed list the inset shadow is by far the largest and must not count.
    const Case cases[] = {
        { "no list", std::nullopt, 0 },
        { "empty list", QList<BoxShadow>(), 2 },
        { "inset only", QList<BoxShadow> { shadow(black, QPointF(9, 9), 20, 5, true) }, 2, false },
        { "blur 4, spread 1, offset (2, -3)", QList<BoxShadow> { shadow(black, QPointF(2, -3), 4, 1) }, 12 },
        { "the largest outer shadow counts",
            QList<BoxShadow> { shadow(black, QPointF(1, 0), 2, 0), shadow(black, QPointF(2, -3), 4, 1),
                shadow(black, QPointF(30, 30), 30, 0, true) },
            12, false },
        { "a negative spread is never below 0", QList<BoxShadow> { shadow(black, QPointF(), 1, -5) }, 2 },
    };
    const QSizeF box(60, 30);
    for (const Case& c : cases) {
        BoxDecoration decoration;
        decoration.color = MainColors::buttonColor;
        decoration.boxShadow = c.shadows;
        EXPECT_DOUBLE_EQ(decoration.outerShadowPadding(), c.padding) << c.name;
        InsetBoxDecorationPainter painter(decoration);
        const QImage drawn = paint(painter, box);
        // Read after painting, so this checks the padding the painter really used.
        EXPECT_DOUBLE_EQ(painter.padding(), c.padding) << c.name;
        // With a padding of 12 the image is 60 + 24 = 84 by 30 + 24 = 54 pixels.
        EXPECT_EQ(painter.imageSize(),
            QSize(static_cast<int>(60 + 2 * c.padding), static_cast<int>(30 + 2 * c.padding)))
            << c.name;
        if (c.plainCentre) {
            // The box itself is filled, drawn where it belongs.
            EXPECT_TRUE(colorNear(pixelAt(drawn, QPointF(20 + 30, 20 + 15)), MainColors::buttonColor))
                << c.name;
        }
    }
    // Without shadows the image is exactly the box.
    BoxDecoration plain;
    plain.color = MainColors::buttonColor;
    InsetBoxDecorationPainter painter(plain);
    const QImage drawn = paint(painter, box);
    // Samples lie at pixel centres on both sides of the outline: 20.5 is in the first column of
    // the box and 19.5 in the last one before it; likewise 79.5 and 80.5 at the right edge.
    EXPECT_TRUE(colorNear(pixelAt(drawn, QPointF(20.5, 20.5)), MainColors::buttonColor));
    EXPECT_EQ(pixelAt(drawn, QPointF(19.5, 20.5)).alpha(), 0);
    EXPECT_EQ(pixelAt(drawn, QPointF(79.5, 49.5)), MainColors::buttonColor);
    EXPECT_EQ(pixelAt(drawn, QPointF(80.5, 49.5)).alpha(), 0);
}

TEST_F(BoxDecorationTest, SizesWithinAHundredthShareOneImageAndEqualDecorationsShareIt)
{
    InsetBoxDecorationPainter first(emboss(false));
    // Widths count to the nearest hundredth: 100.004 and 100.001 both become 100.00.
    paint(first, QSizeF(100.004, 40));
    const qint64 image = imageKey(first);
    paint(first, QSizeF(100.001, 40));
    EXPECT_EQ(imageKey(first), image);

    // A separate painter with an equal decoration must find the cached image instead of adding a
    // second one.
    InsetBoxDecorationPainter equal(emboss(false));
    paint(equal, QSizeF(100.0, 40));
    EXPECT_EQ(imageKey(equal), image);
    EXPECT_EQ(cache().count(), 1);

    // 100.006 becomes 100.01, a new size. The image for 100.00 stays cached, hence the count of 2.
    paint(first, QSizeF(100.006, 40));
    EXPECT_NE(imageKey(first), image);
    EXPECT_EQ(cache().count(), 2);
}

TEST_F(BoxDecorationTest, ABoxWithoutAreaPaintsAndCachesNothing)
{
    InsetBoxDecorationPainter painter(emboss(false));
    for (const QSizeF size : { QSizeF(0, 30), QSizeF(30, 0), QSizeF(-5, 30), QSizeF(30, -1) }) {
        const QImage drawn = paint(painter, size, 40);
        // Compared with a canvas of the same size on which nothing is drawn, so a single stray
        // pixel would fail.
        EXPECT_EQ(drawn, renderOffscreen(drawn.size(), 1.0, [](QPainter&) {}));
        EXPECT_TRUE(painter.layer().isEmpty());
    }
    EXPECT_EQ(cache().count(), 0);
}

TEST_F(BoxDecorationTest, ACircleClipsAndShadowsTheCentredSquare)
{
    BoxDecoration decoration;
    decoration.color = MainColors::ultraLight;
    decoration.shape = BoxShape::circle;
    // Without blur the shadow is a sharp disc, and the spread of 2 alone decides how far it shows
    // around the circle.
    decoration.boxShadow = QList<BoxShadow> { shadow(QColor(0, 0, 0), QPointF(0, 0), 0, 2) };
    InsetBoxDecorationPainter painter(decoration);
    const QImage drawn = paint(painter, QSizeF(40, 30));
    const QPointF box(20, 20);
    // This point is inside the 40 by 30 box but about 22 pixels from its centre, beyond both the
    // circle's radius of 15 and the shadow's 17.
    EXPECT_EQ(pixelAt(drawn, box + QPointF(2, 2)).alpha(), 0);
    EXPECT_TRUE(colorNear(pixelAt(drawn, box + QPointF(20, 15)), MainColors::ultraLight));
    // The 30-pixel circle spans x = 5 to 35; its shadow grows it by 2.
    EXPECT_TRUE(colorNear(pixelAt(drawn, box + QPointF(6.5, 15)), MainColors::ultraLight));
    EXPECT_TRUE(colorNear(pixelAt(drawn, box + QPointF(4.5, 15)), Qt::black));
    // The shadow spans x = 3 to 37, so 2.5 is in the first column outside it. The small allowance
    // is for smoothed edges.
    EXPECT_LE(pixelAt(drawn, box + QPointF(2.5, 15)).alpha(), 8);
    EXPECT_LE(pixelAt(drawn, box + QPointF(20, -2.5)).alpha(), 8);

    QPainterPath clip = decoration.getClipPath(QRectF(0, 0, 40, 30), Qt::LeftToRight);
    // The clip is the circle alone: the shorter side, 30, is its diameter, and (40 - 30) / 2 = 5
    // centres it. The shadow does not widen it.
    EXPECT_EQ(clip.boundingRect(), QRectF(5, 0, 30, 30));
}

TEST_F(BoxDecorationTest, InsetShadowsDarkenInsideTheOutlineOnly)
{
    BoxDecoration decoration;
    decoration.color = QColor(0x80, 0x80, 0x80);
    decoration.borderRadius = BorderRadius::circular(10);
    // Moved right and down, an inset shadow falls along the top and left edges inside the box.
    decoration.boxShadow = QList<BoxShadow> { shadow(QColor(0, 0, 0), QPointF(3, 3), 6, 0, true) };
    InsetBoxDecorationPainter painter(decoration);
    const QImage drawn = paint(painter, QSizeF(80, 60));
    const QPointF box(20, 20);
    // Two pixels below the top edge, and at x = 12 already past the corner radius of 10, so the
    // curve plays no part.
    const QColor nearEdge = pixelAt(drawn, box + QPointF(12, 2));
    const QColor centre = pixelAt(drawn, box + QPointF(40, 30));
    EXPECT_LT(nearEdge.lightness(), centre.lightness() - 40);
    EXPECT_TRUE(colorNear(centre, decoration.color.value(), 6));
    // The shadow darkens the fill but must not make it see-through.
    EXPECT_EQ(nearEdge.alpha(), 255);
    // Outside the outline: the rounded corner and just beyond the edges.
    for (const QPointF outside :
        { QPointF(0.5, 0.5), QPointF(40, -0.5), QPointF(-0.5, 30), QPointF(80.5, 30) }) {
        EXPECT_EQ(pixelAt(drawn, box + outside).alpha(), 0) << outside.x() << "," << outside.y();
    }
}

TEST_F(BoxDecorationTest, EqualityAndHashCoverEveryFieldIncludingTheInsetFlag)
{
    EXPECT_EQ(emboss(false), emboss(false));
    // Equal decorations must hash alike, or a hashed lookup would miss an image that is already
    // there.
    EXPECT_EQ(qHash(emboss(false)), qHash(emboss(false)));
    EXPECT_NE(emboss(false), emboss(true));
    BoxDecoration noList = emboss(false);
    noList.boxShadow.reset();
    BoxDecoration emptyList = emboss(false);
    emptyList.boxShadow = QList<BoxShadow>();
    // No list and an empty list are different values, and they also lead to different paddings, 0
    // and 2.
    EXPECT_NE(noList, emptyList);
    BoxDecoration circle = noList;
    // The copy differs from noList in its shape alone, so only the shape can make them unequal.
    circle.shape = BoxShape::circle;
    EXPECT_NE(noList, circle);
}

TEST_F(BoxDecorationTest, RaisedAndSunkenLooksRenderDifferentlyAndSwitchInADecoratedBox)
{
    const QSize size(140, 70);
    auto* label = new QLabel(QStringLiteral("Play"));
    DecoratedBox box(emboss(false), label);
    const InsetBoxDecorationPainter* raisedPainter = &box.painter();
    const QImage raised = sonorell::tests::renderWidget(box, size);
    // Taken before the decoration changes, to be compared with the sunken image's key further
    // down.
    const qint64 raisedImage = imageKey(*raisedPainter);
    // The widget keeps room for the outer shadows around the child's box.
    EXPECT_EQ(box.boxRect(), QRect(QPoint(16, 16), size - QSize(32, 32)));
    // The room is 2 * 6 + 4 = 16 on each side, from the blur and offset of the embossed shadows,
    // which leaves the label 108 by 38 of the 140 by 70 pixels.
    EXPECT_EQ(label->geometry(), box.boxRect());

    box.setDecoration(emboss(false));
    // Setting an equal decoration must keep the painter, and with it the image already rendered.
    EXPECT_EQ(&box.painter(), raisedPainter);
    box.setDecoration(emboss(true));
    const QImage sunken = sonorell::tests::renderWidget(box, size);
    EXPECT_NE(raised, sunken);
    // The painter is fetched again, since another decoration need not keep the one raisedPainter
    // points to.
    EXPECT_NE(imageKey(box.painter()), raisedImage);
    // Raised: a shadow to the right outside the box (16 to 124 wide); sunken: the box fills the
    // widget but 2 pixels, dark just inside its top edge.
    EXPECT_GT(pixelAt(raised, QPointF(127, 39)).alpha(), 40);
    // Inset shadows need only the minimum padding of 2, so the box grows from 108 by 38 to 136 by
    // 66 in the same widget.
    EXPECT_EQ(box.boxRect(), QRect(QPoint(2, 2), size - QSize(4, 4)));
    EXPECT_LT(pixelAt(sunken, QPointF(40, 4)).lightness(), pixelAt(sunken, QPointF(70, 35)).lightness() - 10);

    for (const bool legacy : { false, true }) {
        // Has to come before the calls to emboss below, which copy the button colour of the
        // palette in force.
        MainColors::applyPalette(legacy);
        const QString palette = legacy ? QStringLiteral("legacy") : QStringLiteral("standard");
        DecoratedBox raisedBox(emboss(false));
        DecoratedBox sunkenBox(emboss(true));
        const QColor background = MainColors::soundboardBackground1;
        saveToGallery(sonorell::tests::renderWidget(raisedBox, size, 2, background),
            QStringLiteral("decoration_raised_") + palette);
        saveToGallery(sonorell::tests::renderWidget(sunkenBox, size, 2, background),
            QStringLiteral("decoration_sunken_") + palette);
    }
}

TEST_F(BoxDecorationTest, ImagesAreRenderedAtThePixelRatio)
{
    cache().setPixelRatioForTesting(2.0);
    BoxDecoration decoration = emboss(false);
    // This shadow needs a padding of 12, which adds 24 to the width and height.
    decoration.boxShadow = QList<BoxShadow> { shadow(QColor(0, 0, 0), QPointF(2, -3), 4, 1) };
    InsetBoxDecorationPainter painter(decoration);
    const QImage drawn = renderOffscreen(QSizeF(150, 100), 2.0,
        [&](QPainter& canvas) { painter.paint(canvas, QPointF(20, 20), QSizeF(100.5, 50.25)); });
    // Scaled first and rounded up after: 124.5 * 2 = 249 wide, and 74.25 * 2 = 148.5 becomes 149
    // high. Rounding down would cut off the last row.
    EXPECT_EQ(painter.imageSize(), QSize(std::ceil((100.5 + 24) * 2), std::ceil((50.25 + 24) * 2)));
    EXPECT_TRUE(colorNear(pixelAt(drawn, QPointF(70, 45)), MainColors::buttonColor));

    // A later change of ratio keeps drawing the cached image into the same logical rectangle.
    cache().setPixelRatioForTesting(1.0);
    InsetBoxDecorationPainter again(decoration);
    const QImage redrawn = renderOffscreen(QSizeF(150, 100), 2.0,
        [&](QPainter& canvas) { again.paint(canvas, QPointF(20, 20), QSizeF(100.5, 50.25)); });
    // The ratio is no part of what an image is looked up by: the new painter gets the image
    // rendered at ratio 2, although the ratio is now 1.
    EXPECT_EQ(imageKey(again), imageKey(painter));
    EXPECT_EQ(redrawn, drawn);
}

TEST_F(BoxDecorationTest, TheCacheStaysWithinItsBoundDroppingTheLeastRecentlyUsed)
{
    BoxDecoration decoration = emboss(false);
    // Each image is (50 + 2 * 16) squared pixels of 4 bytes; room for three.
    const qsizetype imageBytes = 82 * 82 * 4;
    // The limit is 94136 bytes, while four images need at least 107584. The spare half image
    // leaves room for sizes slightly above 50, whose images may round up to one more row.
    cache().setByteLimit(3 * imageBytes + imageBytes / 2);
    InsetBoxDecorationPainter first(decoration);
    paint(first, QSizeF(50, 50));
    const qint64 firstImage = imageKey(first);
    for (int i = 1; i <= 5; ++i) {
        // Another painter of the first size keeps that image recently used.
        InsetBoxDecorationPainter again(decoration);
        // Being used just before each new size is added, the first image is never the oldest entry
        // when room has to be made.
        paint(again, QSizeF(50, 50));
        InsetBoxDecorationPainter painter(decoration);
        // Steps of a hundredth are the smallest that count as another size, so each round adds one
        // image. From the third round on, the oldest of these has to go: adding the third drops
        // the one from round 1.
        paint(painter, QSizeF(50, 50 + i * 0.01));
        // Checked after every insertion, as the bound must hold all the time and not just at the
        // end.
        EXPECT_LE(cache().bytes(), cache().byteLimit());
    }
    EXPECT_EQ(cache().count(), 3);
    InsetBoxDecorationPainter later(decoration);
    paint(later, QSizeF(50, 50));
    // Six sizes have been painted with room for three, yet the first image is still the original
    // one and was not rendered again.
    EXPECT_EQ(imageKey(later), firstImage);
    EXPECT_EQ(cache().count(), 3);
}

TEST_F(BoxDecorationTest, InterpolationKeepsTheEndsAndCastsEveryShadowOutsideBetween)
{
    const BoxDecoration sunken = emboss(true);
    BoxDecoration deeper = emboss(true);
    deeper.color = QColor(0, 0, 0);
    // A third shadow that the sunken decoration lacks, to show how one without a counterpart is
    // interpolated.
    deeper.boxShadow->append(shadow(QColor(0, 0, 255, 100), QPointF(2, 2), 4, 2, true));
    deeper.borderRadius = BorderRadius::circular(20);
    deeper.shape = BoxShape::circle;

    EXPECT_EQ(BoxDecoration::lerp(sunken, deeper, 0), sunken);
    EXPECT_EQ(BoxDecoration::lerp(sunken, deeper, 1), deeper);
    // Equal ends come back unchanged, with the inset flags that a real mixture would lose.
    EXPECT_EQ(BoxDecoration::lerp(sunken, sunken, 0.5), sunken);

    const BoxDecoration quarter = BoxDecoration::lerp(sunken, deeper, 0.25);
    ASSERT_EQ(quarter.boxShadow->size(), 3);
    for (const BoxShadow& s : *quarter.boxShadow) {
        // Both ends cast all their shadows inside, yet in between every shadow is an outer one.
        EXPECT_FALSE(s.inset);
    }
    // A quarter of the way from 12 to 20: 12 + 0.25 * 8 = 14.
    EXPECT_EQ(quarter.borderRadius, BorderRadius::circular(14));
    EXPECT_EQ(quarter.shape, BoxShape::rectangle);
    // A shape cannot be mixed: it is still the start's at 0.25 and already the end's at 0.5.
    EXPECT_EQ(BoxDecoration::lerp(sunken, deeper, 0.5).shape, BoxShape::circle);
    // The shadow only the end has fades in: a quarter of its opacity, size and offset.
    const BoxShadow fading = quarter.boxShadow->at(2);
    // A quarter of the end's values: alpha 100 gives 25, offset 2 gives 0.5, blur 4 gives 1 and
    // spread 2 gives 0.5.
    EXPECT_EQ(fading.color.alpha(), 25);
    EXPECT_EQ(fading.offset, QPointF(0.5, 0.5));
    EXPECT_DOUBLE_EQ(fading.blurRadius, 1);
    EXPECT_DOUBLE_EQ(fading.spreadRadius, 0.5);

    // From and to nothing: the decoration scaled.
    EXPECT_EQ(sunken.lerpFrom(nullptr, 0.4), sunken.scale(0.4));
    // Going to nothing, what is left after 0.4 is 1 - 0.4 = 0.6 of the decoration; coming from
    // nothing it is 0.4 itself.
    EXPECT_EQ(sunken.lerpTo(nullptr, 0.4), sunken.scale(0.6));
    // Both calls describe the same way from sunken to deeper, once seen from its end and once from
    // its start, so they must agree with lerp.
    EXPECT_EQ(deeper.lerpFrom(&sunken, 0.25), quarter);
    EXPECT_EQ(sunken.lerpTo(&deeper, 0.25), quarter);
    const BoxDecoration half = sunken.scale(0.5);
    // Half of 255 is 127.5, which rounds up to 128. The shadow's 200 becomes 100 and the radius 12
    // becomes 6.
    EXPECT_EQ(half.color->alpha(), 128);
    EXPECT_EQ(half.borderRadius, BorderRadius::circular(6));
    // Scaling keeps inset shadows inside, unlike interpolation between two different decorations.
    EXPECT_TRUE(half.boxShadow->at(0).inset);
    EXPECT_EQ(half.boxShadow->at(0).color.alpha(), 100);
}

TEST_F(BoxDecorationTest, GradientBackgroundSpansTheBoxAndDirectionalRadiiFollowTheTextDirection)
{
    BoxDecoration decoration;
    QLinearGradient gradient(QPointF(0, 0.5), QPointF(1, 0.5));
    // In this mode 0 and 1 are the edges of the filled shape, so the same gradient fits a box of
    // any size.
    gradient.setCoordinateMode(QGradient::ObjectMode);
    gradient.setColorAt(0, QColor(255, 0, 0));
    gradient.setColorAt(1, QColor(0, 0, 255));
    decoration.gradient = gradient;
    decoration.borderRadius = BorderRadius::directionalOnly(15, 0, 0, 0);
    InsetBoxDecorationPainter painter(decoration);
    // There are no shadows and so no padding; with a margin of 0, image and box coordinates are
    // the same.
    const QImage drawn = paint(painter, QSizeF(100, 30), 0);
    // The last column is not quite at the end of the gradient, hence the tolerance.
    EXPECT_TRUE(colorNear(pixelAt(drawn, QPointF(99.5, 15)), QColor(0, 0, 255), 4));
    EXPECT_TRUE(colorNear(pixelAt(drawn, QPointF(50, 15)), QColor(127, 0, 128), 4));
    // Painting resolves the radius left to right: the top-left corner is the rounded one.
    EXPECT_EQ(pixelAt(drawn, QPointF(0.5, 0.5)).alpha(), 0);
    EXPECT_EQ(pixelAt(drawn, QPointF(99.5, 0.5)).alpha(), 255);

    const QRectF rect(0, 0, 100, 30);
    // The point (1, 1) is about 19.8 from the corner's centre at (15, 15), outside the radius of
    // 15. From right to left the rounded corner moves to the top right, so the two results swap.
    EXPECT_FALSE(decoration.getClipPath(rect, Qt::LeftToRight).contains(QPointF(1, 1)));
    EXPECT_TRUE(decoration.getClipPath(rect, Qt::LeftToRight).contains(QPointF(99, 1)));
    EXPECT_TRUE(decoration.getClipPath(rect, Qt::RightToLeft).contains(QPointF(1, 1)));
    EXPECT_FALSE(decoration.getClipPath(rect, Qt::RightToLeft).contains(QPointF(99, 1)));
}

// Outer shadows are left out where an opaque background covers them: the image is still exactly
// the plain way's (every shadow whole, then the background), for large shadows (kept as opacity)
// and small ones, round and rounded boxes, drawn here or off the keeping cache as a layer drawn
// ahead is, where the box's two shadows share one blurred shape.
TEST_F(BoxDecorationTest, ShadowsLeftOutUnderAnOpaqueBackgroundChangeNoPixel)
{
    // The radius matters only for the rectangles; the discs pass 0.
    struct Case {
        const char* name;
        QSizeF size;
        BoxShape shape;
        double radius;
    };
    const Case cases[] = {
        { "large disc", QSizeF(420, 420), BoxShape::circle, 0 },
        { "small disc", QSizeF(60, 60), BoxShape::circle, 0 },
        { "rounded box", QSizeF(380, 260), BoxShape::rectangle, 40 },
        { "square box", QSizeF(300, 200), BoxShape::rectangle, 0 },
    };
    for (const Case& c : cases) {
        BoxDecoration decoration;
        decoration.color = QColor(0x2A, 0x29, 0x2E);
        decoration.shape = c.shape;
        decoration.borderRadius = BorderRadius::circular(c.radius);
        // Two tight shadows with equal blur and spread differ only in offset and colour, so one
        // blurred shape can serve both. The wide third one sets the padding: 2 * 14 + 2 + 8 = 38.
        decoration.boxShadow = QList<BoxShadow> { shadow(QColor(0x3F, 0x3E, 0x45), QPointF(-3, -3), 2, 0),
            shadow(QColor(0x0C, 0x0C, 0x0E), QPointF(3, 3), 2, 0),
            shadow(QColor(0, 0, 0, 90), QPointF(0, 8), 14, 2) };
        const double padding = decoration.outerShadowPadding();
        for (const qreal ratio : { 1.0, 2.0 }) {
            // Each ratio starts without blurred shapes left from an earlier round.
            BlurredShapeCache::shared().clear();
            QImage expected(QSize(static_cast<int>(std::ceil((c.size.width() + 2 * padding) * ratio)),
                                static_cast<int>(std::ceil((c.size.height() + 2 * padding) * ratio))),
                QImage::Format_ARGB32_Premultiplied);
            // A new QImage has undefined contents, so it must be cleared before anything is
            // blended onto it.
            expected.fill(Qt::transparent);
            {
                // The inner block ends the painter, so that the image is finished before it is
                // compared.
                QPainter canvas(&expected);
                canvas.scale(ratio, ratio);
                const RoundedRect clip
                    = decoration.clipRoundedRect(QRectF(QPointF(padding, padding), c.size));
                // Drawn in list order, so later shadows lie over earlier ones, as the painter
                // under test must also layer them.
                for (const BoxShadow& each : *decoration.boxShadow) {
                    fillPathBlurred(canvas, clip.shifted(each.offset).inflated(each.spreadRadius).toPath(),
                        each.color, each.blurSigma());
                }
                canvas.setRenderHint(QPainter::Antialiasing);
                // The opaque fill goes on last and hides the shadows under the box; along its
                // smoothed edge they still show through, which is where leaving them out could
                // alter a pixel.
                canvas.fillPath(clip.toPath(), *decoration.color);
            }
            // Renders anew at each call, past the cache of finished images, and joins the layer's
            // parts into one image to compare.
            const auto rendered = [&] {
                const DecorationImageCache::Entry entry
                    = InsetBoxDecorationPainter::render(decoration, c.size, padding, ratio);
                return entry.layer.composed(entry.size);
            };
            // Exact equality without a tolerance: a difference of one step in one channel fails.
            EXPECT_EQ(rendered(), expected) << c.name << " at ratio " << ratio;
            if (QByteArray(c.name) == "large disc") {
                // The flat inside is kept as its colour alone: the rim costs a fraction of the box.
                const DecorationImageCache::Entry entry
                    = InsetBoxDecorationPainter::render(decoration, c.size, padding, ratio);
                EXPECT_FALSE(entry.layer.flats.isEmpty());
                // Compared with the bytes of the whole image; keeping the inside as pixels would
                // exceed the half.
                EXPECT_LT(entry.layer.bytes(), qsizetype(expected.sizeInBytes()) / 2);
            }
            // Emptied again, so that the second rendering cannot reuse shapes kept by the first.
            BlurredShapeCache::shared().clear();
            // Takes effect for as long as it lives, to the end of this round; it needs a name, as
            // an unnamed object would be gone before the rendering below.
            const BlurredShapeCache::NotKeeping notKept;
            EXPECT_EQ(rendered(), expected) << c.name << " at ratio " << ratio << ", not kept";
        }
    }
}
