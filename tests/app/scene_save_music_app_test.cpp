// Saving and loading scenes while the board plays, through the whole program on the sample
// profile and the engine stand-in's trace: in every situation, with the win or lose music too,
// nothing that sounds stops or starts again, and the board plays on as it did.
#include "board_walk.h"

#include "common/blocs/scene/scene_bloc.h"
#include "common/entities/local.h"
#include "common/widgets/buttons/button_base.h"
#include "features/soundboard/blocs/combat/combat_bloc.h"
#include "features/soundboard/blocs/playback_controls/playback_controls_bloc.h"
#include "support/sample_catalogue.h"

namespace sonorell::tests {
namespace {

const QString kVictoryCode = QStringLiteral("MUS-VICTORY");

struct BoardCase {
    const char* name;
    // The situation the board plays in: "relaxed" or "combat".
    const char* situation;
    // The combat music played on top: none, the win or the lose music.
    enum { none, win, lose } combat;
};

void PrintTo(const BoardCase& board, std::ostream* out)
{
    *out << board.name;
}

class SceneSaveMusicAppTest : public BoardWalk, public ::testing::WithParamInterface<BoardCase> {
protected:
    // What the board plays, as the transport, the combat holder, the switch and the engine know
    // it.
    static QString boardState()
    {
        const SoundboardBodyHolders& board = holders();
        const PlaybackControlsBloc& transport = board.playbackControls();
        const PlaybackControlsState& fields = playbackControlsFields(transport.state());
        const auto* combatPlaying = std::get_if<CombatPlaying>(&board.combat().state());
        const std::shared_ptr<Music> music = situationMusic();
        const std::shared_ptr<KesaPagePlayback> playback = music ? music->playback() : nullptr;
        return QStringLiteral("%1 situation=%2 local=%3 mood=%4 intensity=%5 combat=%6 combat holder=%7 "
                              "switch=%8 music=%9 playback=%10 sounding=%11")
            .arg(transport.isPlaying() ? QStringLiteral("playing") : QStringLiteral("not playing"),
                fields.situation.id(), fields.local ? QString::number(fields.local->buttonIndex()) : QStringLiteral("none"),
                QString::number(fields.mood), QString::number(fields.intensity),
                fields.combat.value_or(QStringLiteral("none")),
                combatPlaying ? combatPlaying->musicAliasProductionCode : QStringLiteral("not playing"),
                QString::number(shownSwitch()), codeOf(music),
                playback ? QString::number(playback->handle()) : QStringLiteral("none"),
                soundsOnTheEngine(playback) ? QStringLiteral("yes") : QStringLiteral("no"));
    }

    // The scene the scene holder holds selected, in the preset of that name.
    const SceneSelectedState* selectedScene(const QString& preset)
    {
        const auto* selected = std::get_if<SceneSelectedState>(&harness().get<SceneBloc>()->state());
        return selected && selected->preset.data().defaultDisplayName() == preset ? selected : nullptr;
    }

    // A step in the scene list, then the time past the scene's music (a quarter of a second
    // after the scene) and past a music transition: nothing that sounded before the step was
    // stopped or started again, and the board plays as it did.
    void expectLeftAlone(const char* step, const std::function<void()>& act)
    {
        SCOPED_TRACE(step);
        const QString state = boardState();
        const QStringList before = errors.capture.lines();
        const QMap<QString, QString> sounding = soundingPlaybacks(before);
        ASSERT_NO_FATAL_FAILURE(act());
        harness().advance(std::chrono::seconds(3));
        harness().settle();
        const QStringList cut = cutsOf(sounding, errors.capture.lines().mid(before.size()));
        EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
        EXPECT_EQ(boardState(), state);
    }
};

// The walk on the sample's factory preset: the first location plays, the situation and
// the combat music are chosen; then in the scene list a copy of the preset with a scene ("+",
// "Yes", "Save", "Save"), a second scene in that user preset ("+", "Save") overwritten, the first
// scene loaded. Afterwards a change of situation plays that situation's music, not a
// scene's music left waiting.
TEST_P(SceneSaveMusicAppTest, SavingOrLoadingASceneLeavesWhatPlaysAlone)
{
    const BoardCase board = GetParam();
    startOnSampleProfile();
    ASSERT_NO_FATAL_FAILURE(loadPreset(QString::fromLatin1(SampleCatalogue::kHarbour)));
    ASSERT_NO_FATAL_FAILURE(playFirstLocation());
    ASSERT_NO_FATAL_FAILURE(enterSituation(QLatin1String(board.situation)));
    if (board.combat != BoardCase::none) {
        const bool win = board.combat == BoardCase::win;
        ASSERT_NO_FATAL_FAILURE(
            playCombatMusic(win, win ? SampleCatalogue::kWinMusicCode : SampleCatalogue::kLoseMusicCode));
    }
    // Until the music before has faded out and its playback is gone.
    harness().advance(std::chrono::seconds(5));
    harness().settle();
    ASSERT_TRUE(soundsOnTheEngine(situationMusic()->playback())) << boardState().toStdString();
    const QString sceneMusic = codeOf(situationMusic());
    ASSERT_NO_FATAL_FAILURE(openSceneList());

    const QString copy = QLatin1String(SampleCatalogue::kHarbour) + QStringLiteral(" #1");
    expectLeftAlone("a copy with a scene", [&] {
        copyInTheSceneList();
        ASSERT_TRUE(runUntil([&] { return selectedScene(copy) != nullptr; })) << shownTexts();
    });
    const QString first = selectedScene(copy)->scene->name();
    EXPECT_EQ(selectedScene(copy)->scene->parameters().musicAliasProductionCode(), sceneMusic);
    expectLeftAlone("a scene in the user preset", [&] { createScene(QStringLiteral("Ambush")); });
    expectLeftAlone("that scene overwritten", [&] {
        ASSERT_TRUE(sceneRowNamed(QStringLiteral("Ambush"))->isSelected());
        auto* overwrite = sceneListEditor()->findChild<ButtonBase*>(
            QString::fromLatin1(SceneRow::kOverwriteButtonKey));
        ASSERT_NE(overwrite, nullptr);
        pressAt(overwrite, overwrite->rect().center());
        ASSERT_TRUE(click(QStringLiteral("Save"))) << shownTexts();
        ASSERT_TRUE(runUntil([] { return shownWidgets<EditOverrideDialog>().isEmpty(); }));
    });
    expectLeftAlone("the first scene loaded", [&] {
        pressAt(sceneRowNamed(first), QPoint(20, sceneRowNamed(first)->height() / 2));
        ASSERT_TRUE(runUntil([&] {
            const SceneSelectedState* selected = selectedScene(copy);
            return selected && selected->scene->name() == first && selected->apply;
        }));
    });

    // The other situation plays its own music from the music map.
    tap(sceneListEditor()->findChild<ButtonBase*>(QString::fromLatin1(SceneListEditor::kExitButtonKey)));
    ASSERT_TRUE(runUntil([] { return sceneListEditor() == nullptr; })) << shownTexts();
    const bool inCombat = QLatin1String(board.situation) == QLatin1String("combat");
    ASSERT_NO_FATAL_FAILURE(enterSituation(inCombat ? QStringLiteral("relaxed") : QStringLiteral("combat")));
    EXPECT_TRUE(runUntil([] {
        return codeOf(situationMusic()) == kVictoryCode && soundsOnTheEngine(situationMusic()->playback());
    })) << boardState().toStdString();
    harness().advance(std::chrono::seconds(3));
    harness().settle();
    EXPECT_EQ(codeOf(situationMusic()), kVictoryCode) << boardState().toStdString();
    closeProgram();
    EXPECT_EQ(errorLines(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Boards, SceneSaveMusicAppTest,
    ::testing::Values(BoardCase { "Relaxed", "relaxed", BoardCase::none },
        BoardCase { "BattleMusic", "combat", BoardCase::none }, BoardCase { "Win", "combat", BoardCase::win },
        BoardCase { "Lose", "combat", BoardCase::lose }),
    [](const ::testing::TestParamInfo<BoardCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace sonorell::tests
