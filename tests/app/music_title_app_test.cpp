// The music title of the transport bar in the running program, as a person sees it: it follows
// the transport and the preset the board was built for.
#include "app_program_walk.h"

#include "common/blocs/audio_service/audio_service_bloc.h"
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

// Copying the factory preset from the scene list ("+", "Yes", "Save", "Save") while it plays makes
// the copy the current preset and the board goes on playing: the play button, the title and the
// media session keep playing, and the title names the copy. "Pause" then stops all of them.
TEST_F(MusicTitleAppTest, ACopyFromTheSceneListGoesOnPlayingUnderTheCopysName)
{
    startOnSampleProfile();
    loadFirstPreset();
    playFirstLocation();
    ASSERT_TRUE(runUntil([] { return shownTitle().startsWith(QStringLiteral("Now Playing: ")); }))
        << shownTitle().toStdString();
    const QString harbour = QStringLiteral(" - Preset: ") + QLatin1String(SampleCatalogue::kHarbour);
    EXPECT_TRUE(shownTitle().endsWith(harbour)) << shownTitle().toStdString();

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
    // The scene list was opened over the former board, whose holders are gone with it: it closes
    // rather than read them at its next "+".
    EXPECT_TRUE(runUntil([] { return shownWidgets<SceneListEditor>().isEmpty(); }));

    const auto audio = harness().get<AudioServiceBloc>();
    const auto playingEverywhere = [&audio](bool playing) {
        const QList<PlaybackControlsPlayButton*> play = shownWidgets<PlaybackControlsPlayButton>();
        return play.size() == 1 && play.first()->isPlaying() == playing && !shownLocations().isEmpty()
            && (shownLocations().first()->playbackState().state() == KesaPlaybackState::playing) == playing
            && std::holds_alternative<AudioServicePlayingState>(audio->state()) == playing
            && shownTitle().startsWith(QStringLiteral("Now Playing: ")) == playing;
    };
    // The board built anew on the copy plays on, and the title names the copy.
    ASSERT_TRUE(runUntil([&] { return playingEverywhere(true) && !shownTitle().endsWith(harbour); }))
        << shownTitle().toStdString();
    EXPECT_TRUE(runUntil([] { return shownTitle().contains(QStringLiteral(" - Preset: ")); }))
        << shownTitle().toStdString();

    // One press pauses all of it.
    QTest::mouseClick(shownWidgets<PlaybackControlsPlayButton>().first(), Qt::LeftButton);
    EXPECT_TRUE(runUntil([&] { return playingEverywhere(false); })) << shownTitle().toStdString();
    closeProgram();
    EXPECT_EQ(errorLines(), QStringList());
}

} // namespace
} // namespace sonorell::tests
