// The music title of the transport bar in the running program, as a person sees it: it follows
// the transport and the preset the board was built for.
#include "app_program_walk.h"

#include "common/widgets/buttons/popup_button.h"
#include "features/soundboard/view/music_info_display.h"
#include "features/soundboard/view/scene_list/scene_list_editor.h"
#include "features/soundboard/view/soundboard_control_panel_view.h"
#include "support/sample_catalogue.h"

namespace sonorell::tests {
namespace {

class MusicTitleAppTest : public AppProgramWalk {
protected:
    static QString shownTitle()
    {
        const QList<MusicInfoDisplay*> displays = shownWidgets<MusicInfoDisplay>();
        return displays.size() == 1 ? displays.first()->content().text : QStringLiteral("<no single title>");
    }
};

// Copying the factory preset from the scene list ("+", "Yes", "Save", "Save") builds the board
// anew on the copy with the music stopped: the title must not go on naming the old preset as
// playing until the next "Play".
TEST_F(MusicTitleAppTest, ACopyFromTheSceneListStopsTheTitleAtOnce)
{
    startOnSampleProfile();
    loadFirstPreset();
    playFirstLocation();
    ASSERT_TRUE(runUntil([] { return shownTitle().startsWith(QStringLiteral("Now Playing: ")); }))
        << shownTitle().toStdString();
    EXPECT_TRUE(
        shownTitle().endsWith(QStringLiteral(" - Preset: ") + QLatin1String(SampleCatalogue::kHarbour)))
        << shownTitle().toStdString();

    QList<PopupButton*> sceneButtons;
    for (PopupButton* button : shownWidgets<PopupButton>()) {
        // The board keeps a second control panel for the other layout, hidden behind the first.
        if (button->objectName() == QLatin1String(SoundboardControlPanelLayoutView::kSceneButtonKey)
            && !button->visibleRegion().isEmpty()) {
            sceneButtons << button;
        }
    }
    ASSERT_EQ(sceneButtons.size(), 1);
    tap(sceneButtons.first());
    harness().settle();
    QList<ButtonBase*> create;
    ASSERT_TRUE(runUntil([&create] {
        create.clear();
        for (ButtonBase* button : shownWidgets<ButtonBase>()) {
            if (button->objectName() == QLatin1String("create_scene_button_key")) {
                create << button;
            }
        }
        return create.size() == 1;
    }));
    tap(create.first());
    harness().settle();
    ASSERT_TRUE(click(QStringLiteral("Yes"))) << shownTexts();
    ASSERT_TRUE(click(QStringLiteral("Save"))) << shownTexts();
    ASSERT_TRUE(click(QStringLiteral("Save"))) << shownTexts();
    // The board is built anew on the copy, with nothing playing.
    ASSERT_TRUE(runUntil([] {
        return shownWidgets<PlaybackControlsPlayButton>().size() == 1 && !shownLocations().isEmpty()
            && shownLocations().first()->playbackState().state() != KesaPlaybackState::playing;
    })) << shownTexts();

    EXPECT_FALSE(shownTitle().startsWith(QStringLiteral("Now Playing: "))) << shownTitle().toStdString();
    // The scene list was opened over the former board, whose holders are gone with it: it closes
    // rather than read them at its next "+".
    EXPECT_TRUE(runUntil([] { return shownWidgets<SceneListEditor>().isEmpty(); }));

    // "Play" names the copy.
    const QList<PlaybackControlsPlayButton*> play = shownWidgets<PlaybackControlsPlayButton>();
    ASSERT_EQ(play.size(), 1);
    QTest::mouseClick(play.first(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([] { return shownTitle().startsWith(QStringLiteral("Now Playing: ")); }))
        << shownTitle().toStdString();
    EXPECT_FALSE(
        shownTitle().endsWith(QStringLiteral(" - Preset: ") + QLatin1String(SampleCatalogue::kHarbour)))
        << shownTitle().toStdString();
    closeProgram();
    EXPECT_EQ(errorLines(), QStringList());
}

} // namespace
} // namespace sonorell::tests
