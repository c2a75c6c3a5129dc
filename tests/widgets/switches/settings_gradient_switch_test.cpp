/*
 * Tests a switch and the settings tile that contains one, both of which ask their owner for a new
 * value instead of changing themselves. A tap calls the callback with the opposite of the current
 * value, and only setValue moves the knob. Colours are checked on rendered pixels, and movement by
 * advancing a virtual clock, so no test waits in real time.
 */
#include "support/gui/widget_render.h"
#include "support/offscreen_render.h"
#include "support/palette_reset.h"
#include "support/virtual_animation_clock.h"

#include "common/constants/accent_colors.h"
#include "common/constants/main_colors.h"
#include "common/widgets/switches/gradient_switch.h"
#include "common/widgets/switches/gradient_switch_tile.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

class GradientSwitchTest : public ::testing::Test {
protected:
    void TearDown() override { resetPalettes(); }

    // The switches are not handed this clock, yet advancing it moves their knobs. It lives in the
    // fixture, so it is there before a test creates its widgets and outlives them.
    VirtualAnimationClock frames;
    QList<bool> asked;
};

TEST_F(GradientSwitchTest, DrawsTrackAndKnobForEitherValue)
{
    GradientSwitch off(false, {});
    GradientSwitch on(true, {});
    EXPECT_EQ(off.size(), QSize(44, 24));

    const QImage offImage = renderWidget(off, off.size(), 2);
    // Knob at the left end: its centre 3 + 9 in, the track showing to its right.
    EXPECT_TRUE(colorNear(pixelAt(offImage, { 12, 12 }), MainColors::ultraLight));
    // The knob covers 3 to 21 when off, so x = 34 shows bare track.
    EXPECT_TRUE(colorNear(pixelAt(offImage, { 34, 12 }), MainColors::middle1));

    const QImage onImage = renderWidget(on, on.size(), 2);
    // When on, the knob's left edge is at 23 and its centre at 23 + 9 = 32, which leaves the same
    // gap of 3 at the right end of the 44 wide track.
    EXPECT_TRUE(colorNear(pixelAt(onImage, { 32, 12 }), MainColors::ultraLight));
    // The accent gradient runs from the first accent colour at the left to the second at the right.
    EXPECT_TRUE(colorNear(pixelAt(onImage, { 1.5, 12 }), AccentColors::color1, 12));
    EXPECT_FALSE(colorNear(pixelAt(onImage, { 6, 12 }), MainColors::middle1, 12));
    // The corners stay clear: the track is a pill of radius 12.
    EXPECT_EQ(pixelAt(onImage, { 0.5, 0.5 }).alpha(), 0);
}

TEST_F(GradientSwitchTest, TapAsksForTheOppositeAndSetValueAnimatesThere)
{
    GradientSwitch control(false, [this](bool value) { asked << value; });
    QTest::mouseClick(&control, Qt::LeftButton, {}, QPoint(22, 12));
    // The owner decides: the tap alone does not move the switch.
    EXPECT_EQ(asked, QList<bool> { true });
    EXPECT_FALSE(control.value());
    EXPECT_DOUBLE_EQ(control.knobLeft(), 3);

    control.setValue(true);
    // Half of 192 ms: the knob has to be strictly between its ends 3 and 23 here, and exactly at
    // 23 after the second half.
    frames.advance(std::chrono::milliseconds(96));
    EXPECT_GT(control.knobLeft(), 3);
    EXPECT_LT(control.knobLeft(), 23);
    frames.advance(std::chrono::milliseconds(96));
    EXPECT_DOUBLE_EQ(control.knobLeft(), 23);
    EXPECT_DOUBLE_EQ(control.position(), 1);

    QTest::mouseClick(&control, Qt::LeftButton, {}, QPoint(22, 12));
    // Still one entry for each tap: setValue in between did not call the callback. The second tap
    // asks for false because the value is now true.
    EXPECT_EQ(asked, (QList<bool> { true, false }));
}

TEST_F(GradientSwitchTest, TileTapAnywhereCallsOnceWithTheOpposite)
{
    GradientSwitchTile tile(QStringLiteral("Blur scene list background"),
        QStringLiteral("Blur the background in the scene list menu."), true,
        [this](bool value) { asked << value; });
    tile.resize(400, 60);
    tile.show();
    QCoreApplication::processEvents();

    EXPECT_EQ(tile.titleLabel()->font().pixelSize(), 14);
    EXPECT_EQ(tile.titleLabel()->font().weight(), QFont::DemiBold);
    EXPECT_EQ(tile.descriptionLabel()->font().pixelSize(), 12);
    EXPECT_EQ(tile.descriptionLabel()->palette().color(QPalette::WindowText), MainColors::light1);
    // QRect::right() is left + width - 1, so this means the switch ends flush with the tile's
    // right edge.
    EXPECT_EQ(tile.gradientSwitch()->geometry().right(), tile.width() - 1);

    struct Target {
        const char* name;
        QWidget* widget;
    };
    for (const Target& target :
        { Target { "title", tile.titleLabel() }, Target { "description", tile.descriptionLabel() },
            Target { "switch", tile.gradientSwitch() } }) {
        asked.clear();
        const QPoint centre = target.widget->mapTo(&tile, target.widget->rect().center());
        // QTest sends a click straight to the widget it is given, so the receiver is looked up
        // first. childAt skips children that are transparent for the mouse and returns null where
        // only the tile itself is hit.
        QWidget* hit = tile.childAt(centre) ? tile.childAt(centre) : &tile;
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(&tile, centre));
        // One entry shows that switch and tile do not both report the same tap. It is false each
        // time, because the tile keeps its value true until setValue is called.
        EXPECT_EQ(asked, QList<bool> { false }) << target.name;
    }

    tile.setValue(false);
    frames.advance(std::chrono::milliseconds(200));
    EXPECT_FALSE(tile.value());
    asked.clear();
    // A point near the corner, away from the centres tried above, has to work too.
    QTest::mouseClick(&tile, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(asked, QList<bool> { true });
}

TEST_F(GradientSwitchTest, Gallery)
{
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(24, 24, 24, 24);
    column->addWidget(new GradientSwitchTile(QStringLiteral("Use Legacy Colors"),
        QStringLiteral("Requires an app restart for all screens to refresh."), false, {}));
    column->addWidget(new GradientSwitchTile(QStringLiteral("Pulsating Play Button"),
        QStringLiteral("Show the pulsating colored glow around the play button while audio is playing."),
        true, {}));
    window.resize(420, 160);
    saveToGalleryInBothPalettes(window, QStringLiteral("settings_gradient_switch_tile"));
}

} // namespace
