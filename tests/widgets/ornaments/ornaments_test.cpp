/*
 * Renders the ornament widgets into images and checks single pixels, along with the geometry and
 * decorations they report. The decoration image cache, the old-palette switch and the static
 * colours in MainColors outlive a widget, so the fixture fixes the cache's pixel ratio before a
 * test and resets all of them afterwards. Order matters inside a test too, because a groove takes
 * its decoration from the switch when the dot is made. The last test asserts nothing and only
 * writes gallery images.
 */
#include "common/constants/app_switches.h"
#include "common/constants/main_colors.h"
#include "common/widgets/decoration/decoration_image_cache.h"
#include "common/widgets/ornaments/gradient_linear.h"
#include "common/widgets/ornaments/gradient_mask.h"
#include "common/widgets/ornaments/groove_dot.h"
#include "support/gui/widget_render.h"
#include "support/offscreen_render.h"
#include "support/palette_reset.h"

#include <QHBoxLayout>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

using namespace sonorell;
using sonorell::tests::colorNear;
using sonorell::tests::pixelAt;
using sonorell::tests::renderWidget;
using sonorell::tests::saveToGallery;

namespace {

class OrnamentsTest : public ::testing::Test {
protected:
    void SetUp() override { DecorationImageCache::shared().setPixelRatioForTesting(1.0); }
    void TearDown() override
    {
        DecorationImageCache::shared().setPixelRatioForTesting(std::nullopt);
        appSwitches().useOldColorPalette = false;
        sonorell::tests::resetPalettes();
    }
};

// Opaque white over its top half, nothing below.
class HalfFilled : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        // Integer division: a child 20 high is filled in rows 0 to 9. The temporary painter ends
        // with this statement, before the event returns.
        QPainter(this).fillRect(QRect(0, 0, width(), height() / 2), Qt::white);
    }
};

} // namespace

TEST_F(OrnamentsTest, GrooveDotIsTheLargestSquareWithAHalfSizedDot)
{
    GrooveDot dot(false, 2);
    dot.resize(100, 30);
    // The side is the smaller dimension less 2 on both sides, 30 - 4 = 26, and the dot takes half
    // of it. In the 20 by 60 space below the width decides: 20 - 4 = 16.
    EXPECT_EQ(dot.grooveRect().size(), QSizeF(26, 26));
    EXPECT_EQ(dot.grooveRect().center(), QPointF(50, 15));
    EXPECT_EQ(dot.dotRect().size(), QSizeF(13, 13));
    EXPECT_EQ(dot.dotRect().center(), QPointF(50, 15));
    // A space narrower than high gives a square as wide as the space.
    dot.resize(20, 60);
    EXPECT_EQ(dot.grooveRect().size(), QSizeF(16, 16));
}

TEST_F(OrnamentsTest, ActiveFlagChangesOnlyTheDotColour)
{
    GrooveDot dot(false, 2);
    const BoxDecoration groove = dot.grooveDecoration();
    const QImage off = renderWidget(dot, { 100, 30 });
    dot.setActive(true);
    EXPECT_EQ(dot.grooveDecoration(), groove);
    const QImage on = renderWidget(dot, { 100, 30 });
    EXPECT_TRUE(colorNear(pixelAt(off, { 50, 15 }), MainColors::middle2));
    EXPECT_TRUE(colorNear(pixelAt(on, { 50, 15 }), MainColors::ultraLight));
    // Between the dot's edge and the groove's the drawing is the same.
    for (const QPointF p : { QPointF(39, 15), QPointF(50, 4), QPointF(60.5, 15), QPointF(50, 25.5) }) {
        // The groove spans x 37 to 63 and the dot 43.5 to 56.5, so 39 and 60.5 fall between them.
        // A tolerance of 0 asks for identical colours.
        EXPECT_TRUE(colorNear(pixelAt(off, p), pixelAt(on, p), 0)) << p.x() << "," << p.y();
    }
}

TEST_F(OrnamentsTest, GrooveFollowsThePaletteFlagWhenTheDotIsMade)
{
    appSwitches().useOldColorPalette = true;
    GrooveDot legacy;
    // The switch changes while the first dot is alive and before its decoration is read, so a
    // groove that looked the switch up late would fail below.
    appSwitches().useOldColorPalette = false;
    GrooveDot standard;
    EXPECT_EQ(legacy.grooveDecoration(), GrooveDot::makeGrooveDecoration(true));
    EXPECT_EQ(standard.grooveDecoration(), GrooveDot::makeGrooveDecoration(false));
    const QList<BoxShadow> shadows = *legacy.grooveDecoration().boxShadow;
    ASSERT_EQ(shadows.size(), 6);
    EXPECT_EQ(shadows[0].color, QColor::fromRgba(0xE61C1C1F));
    EXPECT_EQ(shadows[5].color, QColor::fromRgba(0x4D706E7B));
    EXPECT_EQ((*standard.grooveDecoration().boxShadow)[1].color, QColor::fromRgba(0xE6323232));
}

TEST_F(OrnamentsTest, GradientLineFadesOutAtBothEnds)
{
    MainColors::ultraLight = QColor(0xFFF0EDFF);
    GradientLinear line;
    EXPECT_EQ(line.height(), 23);
    const QImage image = renderWidget(line, { 200, 23 });
    EXPECT_LT(pixelAt(image, { 0.5, 11.5 }).alpha(), 5);
    EXPECT_LT(pixelAt(image, { 199.5, 11.5 }).alpha(), 5);
    EXPECT_TRUE(colorNear(pixelAt(image, { 100, 11.5 }), QColor(0xFFF0EDFF), 3));
    // The centre, 11.5, lies in pixel row 11; empty rows 10 and 12 show that the line is one pixel
    // thick.
    EXPECT_EQ(pixelAt(image, { 100, 10.5 }).alpha(), 0);
    EXPECT_EQ(pixelAt(image, { 100, 12.5 }).alpha(), 0);
}

TEST_F(OrnamentsTest, GradientMaskColoursTheChildsOpaquePixels)
{
    QLinearGradient gradient(QPointF(0, 0.5), QPointF(1, 0.5));
    gradient.setCoordinateMode(QGradient::ObjectMode);
    gradient.setColorAt(0, QColor(255, 0, 0));
    gradient.setColorAt(1, QColor(0, 0, 255));
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    // The margin puts the child at x 50 to 150. A gradient laid over the whole window would
    // already be a third blue at x = 50.5, so the red check there tells the two apart.
    layout->setContentsMargins(50, 0, 0, 0);
    layout->addWidget(new GradientMask(gradient, new HalfFilled));
    for (const qreal ratio : { 1.0, 2.0 }) {
        SCOPED_TRACE(ratio);
        const QImage image = renderWidget(row, { 150, 20 }, ratio);
        // The gradient spans the child from its own left edge, not the window's.
        EXPECT_TRUE(colorNear(pixelAt(image, { 50.5, 2 }), QColor(255, 0, 0), 6));
        EXPECT_TRUE(colorNear(pixelAt(image, { 149.5, 2 }), QColor(0, 0, 255), 6));
        const QColor middle = pixelAt(image, { 100, 2 });
        EXPECT_NEAR(middle.red(), 128, 8);
        EXPECT_NEAR(middle.blue(), 128, 8);
        EXPECT_EQ(pixelAt(image, { 100, 15 }).alpha(), 0);
        EXPECT_EQ(pixelAt(image, { 20, 2 }).alpha(), 0);
    }
}

TEST_F(OrnamentsTest, Gallery)
{
    for (const bool legacy : { false, true }) {
        MainColors::applyPalette(legacy);
        appSwitches().useOldColorPalette = legacy;
        // Drops images kept from the previous pass. The palette and the switch are set first,
        // since the dots below pick them up when made.
        DecorationImageCache::shared().clear();
        QWidget row;
        auto* layout = new QHBoxLayout(&row);
        layout->setContentsMargins(8, 8, 8, 8);
        for (int i = 0; i < 4; ++i) {
            layout->addWidget(new GrooveDot(i == 1, 2));
        }
        const QImage image = renderWidget(row, { 200, 46 }, 2, MainColors::soundboardBackground1);
        saveToGallery(image, legacy ? "groove_dots_legacy" : "groove_dots_standard");
    }
}
