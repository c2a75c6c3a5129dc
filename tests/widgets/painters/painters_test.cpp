/*
 * Checks the painters in two ways: through the values they expose, such as angles, dash positions
 * and radii, and through pixels of what they draw. Some are painted straight onto an offscreen
 * canvas, others through the widget that hosts them, and the triangle test compares the two
 * routes. Pixel positions are chosen from the geometry so that a point lies clearly on a line or
 * clearly off it. The palette is static state shared by the tests, so the fixture resets it after
 * each one, and the gallery helper leaves the standard palette applied when it returns.
 */
#include "common/constants/main_colors.h"
#include "common/widgets/painters/ambience_union_painter.h"
#include "common/widgets/painters/border_gradient_painter.h"
#include "common/widgets/painters/divided_circle_painter.h"
#include "common/widgets/painters/rounded_triangle.h"
#include "common/widgets/painters/sector_position_indicator.h"
#include "common/widgets/painters/triangle_painter.h"
#include "common/widgets/painters/union_line.h"
#include "common/widgets/painting/custom_paint.h"
#include "support/gui/widget_render.h"
#include "support/offscreen_render.h"
#include "support/palette_reset.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>

using namespace sonorell;
using sonorell::tests::colorNear;
using sonorell::tests::pixelAt;
using sonorell::tests::renderOffscreen;
using sonorell::tests::renderWidget;
using sonorell::tests::resetPalettes;
using sonorell::tests::saveToGallery;

namespace {

class PaintersTest : public ::testing::Test {
protected:
    void TearDown() override { resetPalettes(); }

    // Renders the widget made for each palette into the gallery under name_<palette>.
    static void saveInBothPalettes(const QString& name, QSize size, const std::function<QWidget*()>& make)
    {
        for (const bool legacy : { false, true }) {
            // Comes before make(), so that the widget is built as well as painted under this
            // palette. A fresh widget is made for each pass.
            MainColors::applyPalette(legacy);
            std::unique_ptr<QWidget> widget(make());
            const QImage image = renderWidget(*widget, size, 2, MainColors::dark);
            saveToGallery(image, name + (legacy ? QStringLiteral("_legacy") : QStringLiteral("_standard")));
        }
        MainColors::applyPalette(false);
    }
};

QPointF polar(QPointF centre, double radius, double degrees)
{
    // Image y grows downwards, so angles run clockwise from the right: with centre (21, 21) and
    // radius 12, -90 degrees gives (21, 9), straight above the centre.
    const double radians = degrees * std::numbers::pi / 180;
    return centre + QPointF(std::cos(radians), std::sin(radians)) * radius;
}

} // namespace

TEST_F(PaintersTest, DividedCircleDividersAndLitWedge)
{
    const QColor outline(255, 255, 255);
    const QColor divider(149, 149, 149);
    const QColor highlight(91, 88, 220);
    const DividedCirclePainter four(4, 0, outline, divider, highlight);
    // Four segments put the dividers 90 degrees apart, the first at -135, so that segment 0 is
    // centred on the top.
    const double expected[] = { -135, -45, 45, 135 };
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(four.dividerAngle(i) * 180 / std::numbers::pi, expected[i], 1e-9) << i;
    }
    const QSizeF size(42, 42);
    const QPointF centre(21, 21);
    const QImage lit = renderOffscreen(size, 1, [&](QPainter& p) { four.paint(p, size); });
    // Segment 0 spans -135 to -45 degrees: the top quarter is filled, the others are not.
    EXPECT_TRUE(colorNear(pixelAt(lit, polar(centre, 12, -90)), highlight));
    EXPECT_TRUE(colorNear(pixelAt(lit, polar(centre, 12, -50)), highlight));
    // -40 and -140 lie 5 degrees outside the wedge, as -50 above lies 5 degrees inside. At radius
    // 12 that is about one pixel from the divider, enough to miss its stroke.
    for (const double angle : { -40.0, 0.0, 90.0, 180.0, -140.0 }) {
        EXPECT_EQ(pixelAt(lit, polar(centre, 12, angle)).alpha(), 0) << angle;
    }
    // Dividers run from the centre to the rim along their angles.
    const DividedCirclePainter unlit(4, -1, outline, divider, highlight);
    const QImage plain = renderOffscreen(size, 1, [&](QPainter& p) { unlit.paint(p, size); });
    EXPECT_EQ(pixelAt(plain, polar(centre, 12, -90)).alpha(), 0);
    for (const double angle : expected) {
        // A diagonal hairline shares its coverage among neighbouring pixels, so a lower bound is
        // asked for instead of full opacity.
        EXPECT_GT(pixelAt(plain, polar(centre, 12, angle)).alpha(), 100) << angle;
    }
    // The outline: radius 20 in a 42 box, a 1-pixel stroke around y = 1 at the top.
    EXPECT_GT(pixelAt(plain, QPointF(21, 1.5)).alpha(), 60);
    // The stroke covers y 0.5 to 1.5, so pixel row 1 is about half covered and passes the bound of
    // 60, while row 3 is beyond it.
    EXPECT_EQ(pixelAt(plain, QPointF(21, 3.5)).alpha(), 0);
}

TEST_F(PaintersTest, DividedCircleRepaintsOnlyForAnotherCountIndexOrColour)
{
    const QColor a(1, 2, 3);
    const QColor b(4, 5, 6);
    const DividedCirclePainter base(8, 2, a, a, a);
    struct Case {
        DividedCirclePainter other;
        bool repaint;
    };
    // The first case is a separate object with equal values and must not repaint, so the
    // comparison is by value. The others differ from the base in a single argument, which shows
    // that none of the five is ignored.
    const Case cases[] = {
        { DividedCirclePainter(8, 2, a, a, a), false },
        { DividedCirclePainter(4, 2, a, a, a), true },
        { DividedCirclePainter(8, 3, a, a, a), true },
        { DividedCirclePainter(8, 2, b, a, a), true },
        { DividedCirclePainter(8, 2, a, b, a), true },
        { DividedCirclePainter(8, 2, a, a, b), true },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.other.shouldRepaint(base), c.repaint);
    }
    // Braces are needed: with parentheses this would declare a function. Unlike the circle, this
    // painter asks to repaint for another instance built from an equal gradient, and stays still
    // only when compared with itself.
    const BorderGradientPainter gradient { QLinearGradient() };
    EXPECT_FALSE(gradient.shouldRepaint(gradient));
    EXPECT_TRUE(BorderGradientPainter(QLinearGradient()).shouldRepaint(gradient));
}

TEST_F(PaintersTest, IndicatorsHaveTheirSizesRadiiAndFill)
{
    struct Case {
        SectorPositionIndicator* indicator;
        int side;
        double radius;
        int segments;
        QColor fill;
    };
    // Must precede the table, whose fill entries copy the colours as they are at that moment.
    MainColors::applyPalette(true);
    const Case cases[] = {
        { SectorPositionIndicator::small(1, false), 42, 20, 4, MainColors::ultraLight },
        { SectorPositionIndicator::big(5, true), 50, 24, 8, MainColors::light1 },
    };
    for (const Case& c : cases) {
        // Takes over the raw pointer from the table, so the indicator is deleted at the end of its
        // pass even when an expectation fails.
        std::unique_ptr<SectorPositionIndicator> owner(c.indicator);
        EXPECT_EQ(c.indicator->size(), QSize(c.side, c.side));
        // The radius is half the side less 1: 42 / 2 - 1 = 20 and 50 / 2 - 1 = 24.
        EXPECT_DOUBLE_EQ(DividedCirclePainter::radius(c.indicator->size()), c.radius);
        const auto* painter = static_cast<const DividedCirclePainter*>(c.indicator->painter());
        EXPECT_EQ(painter->segmentCount(), c.segments);
        EXPECT_EQ(painter->highlightColor(), c.fill);
        EXPECT_EQ(painter->outlineColor(), MainColors::ultraLight);
        EXPECT_EQ(painter->dividerColor(), MainColors::light1);
    }
    saveInBothPalettes(QStringLiteral("sector_position_indicator_small"), QSize(42, 42),
        [] { return SectorPositionIndicator::small(1, false); });
    saveInBothPalettes(QStringLiteral("sector_position_indicator_big_empty"), QSize(50, 50),
        [] { return SectorPositionIndicator::big(5, true); });
}

TEST_F(PaintersTest, ComplexPaintRedrawsForAPainterThatAsksToRepaint)
{
    const QColor c(255, 255, 255);
    CustomPaint paint(std::make_shared<DividedCirclePainter>(4, 0, c, c, c));
    paint.setComplex(true);
    paint.setFixedPaintSize(QSizeF(42, 42));
    // Both points are 12 from the centre (21, 21): this one in segment 0, the next in segment 1,
    // which spans -45 to 45 degrees.
    const QPointF top(21, 9);
    const QPointF right(33, 21);
    QImage image = renderWidget(paint, QSize(42, 42));
    EXPECT_EQ(pixelAt(image, top).alpha(), 255);
    EXPECT_EQ(pixelAt(image, right).alpha(), 0);
    paint.setPainter(std::make_shared<DividedCirclePainter>(4, 1, c, c, c));
    // The size is unchanged, so only the new painter can cause the redraw. A reused image would
    // still show the top filled and the right empty.
    image = renderWidget(paint, QSize(42, 42));
    EXPECT_EQ(pixelAt(image, top).alpha(), 0);
    EXPECT_EQ(pixelAt(image, right).alpha(), 255);
}

TEST_F(PaintersTest, TriangleDashesItsMediansAndHasNoFill)
{
    const double height = 100 * std::sqrt(3.0) / 2;
    // A dash of 7 and a gap of 5 make a step of 12. The height is about 86.6, so the last start is
    // 77; the next, 89, would lie outside.
    EXPECT_EQ(TrianglePainter::dashStarts(height), (QList<double> { 5, 17, 29, 41, 53, 65, 77 }));
    const QSizeF size(100, height);
    const QList<QLineF> dashes = TrianglePainter::dashes(size);
    // Three medians of seven dashes each. The test stops here on another count, before the fixed
    // indexes below are read.
    ASSERT_EQ(dashes.size(), 21);
    EXPECT_EQ(dashes[0], QLineF(50, 5, 50, 12));
    EXPECT_EQ(dashes[6], QLineF(50, 77, 50, 84));
    const double r = std::sqrt(3.0) / 2;
    // The second median leaves the bottom left corner at 30 degrees: a distance of 5 along it is
    // 5r across and 2.5 up, and 12 is 12r across and 6 up. The third mirrors it from the right.
    EXPECT_EQ(dashes[7], QLineF(5 * r, height - 2.5, 12 * r, height - 6));
    EXPECT_EQ(dashes[14], QLineF(100 - 5 * r, height - 2.5, 100 - 12 * r, height - 6));

    RoundedTriangle triangle(100);
    EXPECT_EQ(triangle.customPaint()->paintSize(), size);
    EXPECT_TRUE(triangle.customPaint()->isComplex());
    const QImage image = renderWidget(triangle, QSize(100, 87));
    // Between the medians inside the outline nothing is drawn; the outline and a dash are.
    EXPECT_EQ(pixelAt(image, QPointF(40, 75)).alpha(), 0);
    EXPECT_EQ(pixelAt(image, QPointF(60, 40)).alpha(), 0);
    EXPECT_GT(pixelAt(image, QPointF(50, 8)).alpha(), 0);
    // The vertical median's last dash ends at 84, so what is drawn here is the bottom edge.
    EXPECT_GT(pixelAt(image, QPointF(50, height - 0.3)).alpha(), 0);
    saveInBothPalettes(
        QStringLiteral("rounded_triangle"), QSize(110, 95), [] { return new RoundedTriangle(100); });
}

TEST_F(PaintersTest, TriangleOutlineIsSmoothAtEveryPixelRatio)
{
    const QSizeF size(200, 200 * std::sqrt(3.0) / 2);
    for (const qreal ratio : { 1.0, 2.0 }) {
        SCOPED_TRACE(ratio);
        RoundedTriangle triangle(200);
        const QImage shown = renderWidget(triangle, QSize(200, 174), ratio, Qt::transparent);
        // On a canvas of the widget's whole pixels, as the widget's image has them.
        const QImage direct = renderOffscreen(
            QSizeF(200, 174), ratio, [&](QPainter& p) { TrianglePainter().paint(p, size); });
        // The loops below read both images at the same coordinates, so they must have equal sizes.
        ASSERT_EQ(shown.size(), direct.size());

        // Along the left edge, away from the corners and the dashes: each device row holds the
        // hairline, blended into its neighbours rather than stepped, and as fine as the painter
        // draws it at this ratio (an image kept at a lower ratio shows doubled rows).
        int blended = 0;
        int rows = 0;
        int repeatedRows = 0;
        int largestDifference = 0;
        for (int y = static_cast<int>(40 * ratio); y < static_cast<int>(130 * ratio); ++y) {
            // The left edge climbs from (0, height) to (100, 0), so x is the distance above the
            // base divided by the square root of 3. The row's centre is turned into logical units
            // first and the result back into device pixels: at ratio 1, row 40 gives (173.2 -
            // 40.5) / 1.732, about 76.6.
            const double edgeX = (size.height() - (y + 0.5) / ratio) / std::sqrt(3.0) * ratio;
            for (int x = static_cast<int>(edgeX - 4 * ratio); x <= static_cast<int>(edgeX + 4 * ratio); ++x) {
                const int alpha = shown.pixelColor(x, y).alpha();
                largestDifference
                    = std::max(largestDifference, std::abs(alpha - direct.pixelColor(x, y).alpha()));
                blended += alpha > 20 && alpha < 235 ? 1 : 0;
            }
            // The slanted edge moves sideways by about 0.58 pixels a row, so neighbouring rows
            // should differ. At ratio 2 there are 180 rows and fewer than 45 may repeat; an image
            // doubled from ratio 1 would repeat about 90.
            repeatedRows
                += std::memcmp(shown.constScanLine(y), shown.constScanLine(y - 1), shown.bytesPerLine()) == 0;
            ++rows;
        }
        EXPECT_GE(blended, rows);
        EXPECT_LE(largestDifference, 8);
        EXPECT_LT(repeatedRows, rows / 4);
    }
}

TEST_F(PaintersTest, UnionLineBracketsFromTheTopCornersToTheCentreStem)
{
    UnionLine line(200);
    EXPECT_EQ(line.customPaint()->paintSize(), QSizeF(200, 20));
    const QImage image = renderWidget(line, QSize(300, 20));
    // The bracket is centred: it starts at x = 50 and its stem reaches the bottom at x = 150.
    EXPECT_EQ(line.customPaint()->geometry(), QRect(50, 0, 200, 20));
    // Window x = 100 is 50 into the bracket, on its horizontal part at half height.
    QColor middle = pixelAt(image, QPointF(100, 10));
    EXPECT_GT(middle.alpha(), 100);
    // The hairline may cover the pixel only in part; full opacity leaves just the colour channels
    // to compare.
    middle.setAlpha(255);
    EXPECT_TRUE(colorNear(middle, MainColors::light1, 8));
    EXPECT_GT(pixelAt(image, QPointF(150, 18)).alpha(), 60);
    EXPECT_EQ(pixelAt(image, QPointF(150, 3)).alpha(), 0);
    EXPECT_EQ(pixelAt(image, QPointF(20, 10)).alpha(), 0);
    EXPECT_EQ(AmbienceUnionPainter::bracket(QSizeF(200, 20)).currentPosition(), QPointF(200, 0));
    saveInBothPalettes(QStringLiteral("union_line"), QSize(220, 20), [] { return new UnionLine(200); });
}

TEST_F(PaintersTest, BorderGradientIsAOnePixelRingAroundATransparentInside)
{
    QLinearGradient gradient(QPointF(0, 0.5), QPointF(1, 0.5));
    gradient.setCoordinateMode(QGradient::ObjectMode);
    gradient.setColorAt(0, QColor(255, 0, 0));
    gradient.setColorAt(1, QColor(0, 0, 255));
    const BorderGradientPainter painter(gradient);
    const QSizeF size(200, 60);
    const QImage image = renderOffscreen(size, 1, [&](QPainter& p) { painter.paint(p, size); });
    EXPECT_TRUE(colorNear(pixelAt(image, QPointF(100, 0.5)), QColor(127, 0, 128), 4));
    EXPECT_TRUE(colorNear(pixelAt(image, QPointF(100, 59.5)), QColor(127, 0, 128), 4));
    EXPECT_EQ(pixelAt(image, QPointF(100, 1.5)).alpha(), 0);
    EXPECT_EQ(pixelAt(image, QPointF(100, 30)).alpha(), 0);
    // The corner radius is half the height, so the ends are semicircles that touch the left side
    // at y = 30. The slight curve may spill into the second column, hence a small bound here
    // instead of 0.
    EXPECT_LE(pixelAt(image, QPointF(1.5, 30)).alpha(), 30);
    EXPECT_GT(pixelAt(image, QPointF(0.5, 30)).alpha(), 200);
    // The corners are rounded by 30: the very corner is empty.
    EXPECT_EQ(pixelAt(image, QPointF(2, 2)).alpha(), 0);
    saveToGallery(image, QStringLiteral("border_gradient"));
}
