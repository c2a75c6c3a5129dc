// The music title: its three texts, the marquee's steps on virtual time and its pause in the
// background.
#include "support/added_events.h"
#include "support/soundboard_fixture.h"

#include "common/constants/main_colors.h"
#include "features/soundboard/blocs/edit_mode/edit_mode_state.h"
#include "features/soundboard/view/music_info_display.h"
#include "support/log_capture.h"
#include "support/offscreen_render.h"
#include "support/virtual_animation_clock.h"

#include <gtest/gtest.h>

namespace sonorell::testing {
namespace {

using std::chrono::milliseconds;

// Music state is checked ahead of edit mode: the playing text is expected even with editing on,
// the edit text only once the music state is empty, and neither leaves an empty text in the
// default colour.
TEST(MusicInfoDisplayTest, ThreeTexts)
{
    const MusicInfoDisplayState playing
        = MusicInfoDisplayPlayingState { QStringLiteral("Now Playing: Dawn - Preset: Harbour") };
    const MusicInfoDisplayState empty = MusicInfoDisplayEmptyState {};
    EditModeState editing;
    editing.isEditMode = true;
    const EditModeState viewing;

    const auto shown = MusicInfoDisplay::contentFor(&playing, &editing, 400);
    EXPECT_EQ(shown.text, QStringLiteral("Now Playing: Dawn - Preset: Harbour"));
    EXPECT_EQ(shown.color, MainColors::ultraLight);
    EXPECT_EQ(shown.padding, 16);

    const auto edit = MusicInfoDisplay::contentFor(&empty, &editing, 400);
    EXPECT_EQ(edit.text, QStringLiteral("You are in edit mode of preset: "));
    EXPECT_EQ(edit.fontStyle, QFont::StyleItalic);
    EXPECT_EQ(edit.fontSize, 12);
    EXPECT_EQ(edit.padding, 100);

    // Nothing plays and nobody edits, so the font style is left unset rather than set to normal.
    const auto name = MusicInfoDisplay::contentFor(&empty, &viewing, 400);
    EXPECT_EQ(name.text, QString());
    EXPECT_EQ(name.color, MainColors::light1);
    EXPECT_FALSE(name.fontStyle.has_value());
}

class MusicInfoDisplayScrollTest : public ::testing::Test {
protected:
    // The clock's ticks may queue events, so they are drained before the test reads an offset.
    void advance(int ms)
    {
        m_clock.advance(milliseconds(ms));
        tests::drainEvents();
    }

    // Each test makes its display as a local, so the display is gone before the clock and the two
    // sources it was given.
    tests::VirtualAnimationClock m_clock;
    soundboard::StateSource<MusicInfoDisplayState> m_info { "MusicInfoDisplayBloc",
        MusicInfoDisplayPlayingState { QStringLiteral("Now Playing: Dawn") } };
    soundboard::StateSource<EditModeState> m_edit { "EditModeBloc", EditModeState {} };
};

TEST_F(MusicInfoDisplayScrollTest, MovesThirtyFivePixelsEachSecond)
{
    MusicInfoDisplay display({ &m_info, &m_edit });
    EXPECT_EQ(display.scrollOffset(), 0);
    advance(1000);
    // The first tick comes after a full second and only starts the first step, so the text has not
    // moved yet. Half a second later it is at 0.5 * 35 = 17.5.
    EXPECT_EQ(display.scrollOffset(), 0);
    advance(500);
    EXPECT_NEAR(display.scrollOffset(), 17.5, 1);
    // Each step starts from the last frame before the tick: under a pixel short, never adding up.
    advance(500);
    EXPECT_NEAR(display.scrollOffset(), 35, 0.5);
    advance(1000);
    EXPECT_NEAR(display.scrollOffset(), 70, 0.5);
    advance(10'000);
    // The advances add up to 13 seconds; the first passes without movement, which leaves 12 steps
    // of 35, or 420 pixels.
    EXPECT_NEAR(display.scrollOffset(), 12 * 35, 0.5);
}

TEST_F(MusicInfoDisplayScrollTest, BackgroundPausesWithoutAJump)
{
    MusicInfoDisplay display({ &m_info, &m_edit });
    advance(3000);
    display.lifecycle().didChangeAppLifecycleState(AppLifecycleState::inactive);
    // Three seconds give three ticks. The third step has only just started, so the offset reaches
    // 3 * 35 = 105 during the next second, although scrolling already counts as stopped.
    EXPECT_EQ(display.countedTicks(), 3);
    EXPECT_FALSE(display.isScrolling());
    // The step under way ends; no further one starts.
    advance(1100);
    const double paused = display.scrollOffset();
    EXPECT_DOUBLE_EQ(paused, 3 * 35);
    display.lifecycle().didChangeAppLifecycleState(AppLifecycleState::paused);
    advance(60'000);
    EXPECT_EQ(display.scrollOffset(), paused);
    // Hidden changes nothing; resumed goes on from the counted ticks.
    display.lifecycle().didChangeAppLifecycleState(AppLifecycleState::hidden);
    display.lifecycle().didChangeAppLifecycleState(AppLifecycleState::resumed);
    advance(2000);
    // Of the two seconds after the resume, the first waits for a tick and the second runs one
    // step: 105 + 35 = 140. The counted ticks keep the value taken at the pause.
    EXPECT_NEAR(display.scrollOffset(), 4 * 35, 0.5);
    EXPECT_EQ(display.countedTicks(), 3);
}

TEST_F(MusicInfoDisplayScrollTest, GalleryPill)
{
    for (const bool legacy : { false, true }) {
        MainColors::applyPalette(legacy);
        QWidget window;
        window.resize(768, 1024);
        MusicInfoDisplay display({ &m_info, &m_edit }, &window);
        display.setGeometry(0, 0, 384, 72);
        advance(2000);
        // The image is larger than the 384 by 72 display, which is drawn at (8, 9); the pixel
        // checked below is therefore the display's own point (192, 16), halfway across.
        QImage image(QSize(400, 90), QImage::Format_ARGB32_Premultiplied);
        image.fill(MainColors::dark);
        display.render(&image, QPoint(8, 9));
        tests::saveToGallery(
            image, legacy ? QStringLiteral("music_title_legacy") : QStringLiteral("music_title"));
        // The pill is filled inside; the fade leaves the ends darker than the middle text row.
        EXPECT_TRUE(tests::colorNear(tests::pixelAt(image, { 8 + 192, 9 + 16 }), MainColors::middle1, 40));
    }
    // The palette is shared by the whole process, so later tests need the current one back.
    MainColors::applyPalette(false);
}

} // namespace
} // namespace sonorell::testing
