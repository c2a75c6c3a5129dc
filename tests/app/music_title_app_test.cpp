// The music title of the transport bar in the running program, as a person sees it: it follows
// the transport and the preset the board was built for.
#include "app_program_walk.h"

#include "common/blocs/audio_service/audio_service_bloc.h"
#include "features/soundboard/view/music_info_display.h"
#include "engine_binding/playback/kesa_page_playback.h"
#include "features/soundboard/blocs/playback_controls/playback_controls_bloc.h"
#include "features/soundboard/blocs/situation_cubits.h"
#include "features/soundboard/soundboard_body_holders.h"
#include "features/soundboard/view/scene_list/scene_list_editor.h"
#include "features/soundboard/view/soundboard_body.h"
#include "features/soundboard/view/soundboard_scaffold.h"
#include "support/sample_catalogue.h"

#include <QRegularExpression>

namespace sonorell::tests {
namespace {

class MusicTitleAppTest : public AppProgramWalk {
protected:
    static QString shownTitle()
    {
        const QList<MusicInfoDisplay*> displays = shownWidgets<MusicInfoDisplay>();
        return displays.size() == 1 ? displays.first()->content().text : QStringLiteral("<no single title>");
    }

    // The factory preset copied from the scene list as the steps do it: "+", "Yes" to the
    // copy, "Save" in the preset dialog, "Save" in the scene dialog.
    void copyFromTheSceneList()
    {
        openSceneList();
        copyInTheSceneList();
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

    copyFromTheSceneList();

    const auto audio = harness().get<AudioServiceBloc>();
    const auto playingEverywhere = [&audio](bool playing) {
        const QList<PlaybackControlsPlayButton*> play = shownWidgets<PlaybackControlsPlayButton>();
        return play.size() == 1 && play.first()->isPlaying() == playing && !shownLocations().isEmpty()
            && (shownLocations().first()->playbackState().state() == KesaPlaybackState::playing) == playing
            && std::holds_alternative<AudioServicePlayingState>(audio->state()) == playing
            && shownTitle().startsWith(QStringLiteral("Now Playing: ")) == playing;
    };
    // The board plays on, and the title names the copy.
    ASSERT_TRUE(runUntil([&] { return playingEverywhere(true) && !shownTitle().endsWith(harbour); }))
        << shownTitle().toStdString();
    EXPECT_TRUE(runUntil([] { return shownTitle().contains(QStringLiteral(" - Preset: ")); }))
        << shownTitle().toStdString();
    // The scene list opened over the board stays with it, on the copy.
    const QList<SceneListEditor*> editors = shownWidgets<SceneListEditor>();
    ASSERT_EQ(editors.size(), 1);
    EXPECT_TRUE(showsText(QStringLiteral("(User Preset)"))) << shownTexts();
    for (ButtonBase* button : editors.first()->findChildren<ButtonBase*>()) {
        if (button->objectName() == QLatin1String("exit_scene_button_key")) {
            tap(button);
        }
    }
    ASSERT_TRUE(runUntil([] { return shownWidgets<SceneListEditor>().isEmpty(); }));

    // One press pauses all of it.
    QTest::mouseClick(shownWidgets<PlaybackControlsPlayButton>().first(), Qt::LeftButton);
    EXPECT_TRUE(runUntil([&] { return playingEverywhere(false); })) << shownTitle().toStdString();
    closeProgram();
    EXPECT_EQ(errorLines(), QStringList());
}

// The copy has the content of the preset that plays, so it takes its place without a gap: from
// the steps to well after the scene was saved, the engine stand-in stops and starts no playback
// and removes no project, and the music that played goes on under the same playback.
TEST_F(MusicTitleAppTest, ACopyFromTheSceneListKeepsWhatPlaysWithoutAGap)
{
    startOnSampleProfile();
    loadFirstPreset();
    playFirstLocation();
    const auto musicPlayback = [] {
        const SoundboardScaffold* scaffold = SoundboardScaffold::current();
        const SoundboardBodyHolders* holders
            = scaffold && scaffold->body() ? scaffold->body()->holders() : nullptr;
        return holders
            ? holders->playbackControls().playbackForMusicBySituation(*holders->situation().state())
            : nullptr;
    };
    const auto plays = [](const std::shared_ptr<KesaPagePlayback>& playback) {
        return playback && playback->isValid() && playback->state() == KesaPlaybackState::playing;
    };
    ASSERT_TRUE(runUntil([&] { return plays(musicPlayback()); }));
    const std::shared_ptr<KesaPagePlayback> music = musicPlayback();
    const QPointer<SoundboardBody> board = SoundboardScaffold::current()->body();
    const qsizetype before = errors.capture.lines().size();

    copyFromTheSceneList();
    // Past the copy's selection and the saved scene's music (a quarter of a second after it).
    ASSERT_TRUE(runUntil([] {
        return shownTitle().contains(QStringLiteral(" - Preset: "))
            && !shownTitle().endsWith(QLatin1String(SampleCatalogue::kHarbour));
    })) << shownTitle().toStdString();
    harness().advance(std::chrono::seconds(3));
    harness().settle();

    EXPECT_EQ(SoundboardScaffold::current()->body(), board.data());
    EXPECT_EQ(musicPlayback(), music);
    EXPECT_TRUE(plays(music)) << music->toString().toStdString();
    static const QRegularExpression engineChange(
        QStringLiteral("Project '.*' removed|Playback \\d+ of page .* (started|stopped)"));
    const QStringList changes = errors.capture.lines().mid(before).filter(engineChange);
    EXPECT_EQ(changes, QStringList());
    closeProgram();
    EXPECT_EQ(errorLines(), QStringList());
}

} // namespace
} // namespace sonorell::tests
