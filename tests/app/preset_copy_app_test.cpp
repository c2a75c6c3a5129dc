// A copy of the factory preset that plays, made from the scene list, takes its place without a
// gap, through the whole program on the sample profile and the engine stand-in's trace.
#include "board_walk.h"

#include "common/blocs/scene/scene_bloc.h"
#include "common/blocs/selection_manager/selection_manager_bloc.h"
#include "engine_binding/playback/kesa_page_playback.h"
#include "features/soundboard/blocs/playback_controls/playback_controls_bloc.h"
#include "features/soundboard/blocs/situation_cubits.h"
#include "features/soundboard/soundboard_body_holders.h"
#include "features/soundboard/view/soundboard_body.h"
#include "features/soundboard/view/soundboard_scaffold.h"
#include "support/sample_catalogue.h"

namespace sonorell::tests {
namespace {

class PresetCopyAppTest : public BoardWalk, public ::testing::WithParamInterface<const char*> {
protected:
    std::optional<Preset> playing()
    {
        const auto* selected
            = std::get_if<SelectionManagerSelectedState>(&harness().get<SelectionManagerBloc>()->state());
        return selected ? std::optional<Preset>(selected->preset) : std::nullopt;
    }

    // The scene the scene holder holds selected, with the preset it belongs to.
    const SceneSelectedState* selectedScene()
    {
        return std::get_if<SceneSelectedState>(&harness().get<SceneBloc>()->state());
    }

    static std::shared_ptr<KesaPagePlayback> musicPlayback()
    {
        const SoundboardScaffold* scaffold = SoundboardScaffold::current();
        const SoundboardBodyHolders* holders
            = scaffold && scaffold->body() ? scaffold->body()->holders() : nullptr;
        return holders
            ? holders->playbackControls().playbackForMusicBySituation(*holders->situation().state())
            : nullptr;
    }

    static bool plays(const std::shared_ptr<KesaPagePlayback>& playback)
    {
        return playback && playback->isValid() && playback->state() == KesaPlaybackState::playing;
    }
};

// The preset plays its first location and the music; "+", "Yes", "Save", "Save" in the scene list
// make a copy and save a scene in it. From the steps to well after the scene was saved, nothing
// that sounded stops or starts again and no project leaves the engine: the board built for the
// preset goes on under the copy, with the music's playback. Harbour's copy holds its globals;
// Watch's takes a global ambience of the universe Watch does not name.
TEST_P(PresetCopyAppTest, ACopyFromTheSceneListKeepsWhatPlays)
{
    const QString name = QLatin1String(GetParam());
    startOnSampleProfile();
    ASSERT_NO_FATAL_FAILURE(loadPreset(name));
    playFirstLocation();
    ASSERT_TRUE(runUntil([] { return plays(musicPlayback()); }));
    const std::shared_ptr<KesaPagePlayback> music = musicPlayback();
    const QPointer<SoundboardBody> board = SoundboardScaffold::current()->body();
    const QStringList before = errors.capture.lines();
    const QMap<QString, QString> sounding = soundingPlaybacks(before);
    // The location's playback and the music's.
    ASSERT_GE(sounding.size(), 2) << before.join(u'\n').toStdString();

    openSceneList();
    copyInTheSceneList();
    const QString copy = name + QStringLiteral(" #1");
    ASSERT_TRUE(runUntil([this, &copy] {
        return playing() && playing()->data().defaultDisplayName() == copy && selectedScene()
            && selectedScene()->preset.data().defaultDisplayName() == copy;
    })) << (playing() ? playing()->data().defaultDisplayName().toStdString() : std::string("nothing"));
    // Past the saved scene's location and music (a quarter of a second after it).
    harness().advance(std::chrono::seconds(3));
    harness().settle();

    const QStringList cut = cutsOf(sounding, errors.capture.lines().mid(before.size()));
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
    EXPECT_EQ(SoundboardScaffold::current()->body(), board.data());
    EXPECT_EQ(musicPlayback(), music);
    EXPECT_TRUE(plays(music)) << music->toString().toStdString();
    closeProgram();
    EXPECT_EQ(errorLines(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(SamplePresets, PresetCopyAppTest,
    ::testing::Values(SampleCatalogue::kHarbour, SampleCatalogue::kWatch),
    [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
} // namespace sonorell::tests
