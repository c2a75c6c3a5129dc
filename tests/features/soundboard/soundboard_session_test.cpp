// One evening on the soundboard over the program's real holder chain: the database start-up, the
// application-wide holders, the body's holders and the engine stand-in, read back after each step.
#include "support/soundboard_app_fixture.h"

#include "common/entities/local.h"
#include "common/entities/music.h"
#include "common/models/scene_config/scene_config.h"
#include "features/soundboard/blocs/music_selection.h"
#include "features/soundboard/utils/slider_value_forwarder.h"

#include <gtest/gtest.h>

namespace sonorell::testing {
namespace {

using namespace std::chrono_literals;

qint64 handleOf(const std::shared_ptr<KesaPagePlayback>& playback)
{
    return playback ? playback->handle() : 0;
}

bool selectedOnEngine(const std::shared_ptr<KesaPagePlayback>& playback)
{
    return KESASIM(kesasim_playback_selected)(handleOf(playback)) == 1;
}

class SoundboardSessionTest : public SoundboardAppFixture {
protected:
    void TearDown() override
    {
        dropSliders();
        SoundboardAppFixture::TearDown();
    }

    std::shared_ptr<Local> local(int buttonIndex) const
    {
        return m_facade->locationRepository()->localAtButtonLocation(buttonIndex);
    }

    SituationRef situation(const QString& id) const { return m_situations->situationWithId(id); }

    std::shared_ptr<KesaPagePlayback> musicPlayback(const QString& situationId) const
    {
        const auto music = m_body->musicSelection().state().musicForSituation(*situation(situationId));
        return music ? music->playback() : nullptr;
    }

    template <typename State> void waitForAudioService()
    {
        ASSERT_TRUE(
            QTest::qWaitFor([this] { return std::holds_alternative<State>(m_audioService->state()); }, 5000));
    }

    // The intensity and mood sliders' holders as the control panel makes them over the body.
    void makeSliders()
    {
        const PlaybackControlsState& transport = playbackControlsFields(m_body->playbackControls().state());
        m_intensity = std::make_unique<IntensityCubit>(*m_sceneBloc, transport.intensity);
        m_mood = std::make_unique<MoodCubit>(*m_sceneBloc, transport.mood);
        m_forwarder = std::make_unique<SliderValueForwarder>(
            *m_intensity, *m_mood, m_body->playbackControls(), m_body->localSelection());
    }

    void dropSliders()
    {
        m_forwarder.reset();
        closeAndReset(m_mood);
        closeAndReset(m_intensity);
    }

    static float stackVolume(const QString& symbol)
    {
        std::uint32_t fade = 0;
        return KESASIM(kesasim_stack_volume)(stackHandle(*stack(symbol)), &fade);
    }

    std::unique_ptr<IntensityCubit> m_intensity;
    std::unique_ptr<MoodCubit> m_mood;
    std::unique_ptr<SliderValueForwarder> m_forwarder;
};

TEST_F(SoundboardSessionTest, PlaysAnEveningAndStartsAgainFromTheStoredState)
{
    const int decisiveFade = static_cast<int>(AppPlaybackConfig::defaults().decisiveTransitions().duration());

    // 1. The universe and the preset, resumed from a stored play state: the selection manager
    // loads the content on the engine and the body starts from the snapshot.
    RecoverSnapshot resumed;
    resumed.universeId = soundboard::kUniverseId;
    resumed.presetId = soundboard::kPresetId;
    resumed.location = 0;
    resumed.intensity = 0.6;
    resumed.mood = 2;
    resumed.globals = { QStringLiteral("GLB-RAIN") };
    waitForTask(m_recoverService->store(resumed));
    const SelectionManagerSelectedState& selected = selectBoard(true);
    EXPECT_EQ(selected.preset.data().uuid().uuid(), soundboard::kPresetId);
    ASSERT_TRUE(std::holds_alternative<AssetMetadataLoadedState>(m_assetMetadataBloc->state()));
    SoundboardBodyHolders* body = &mountBody();
    ASSERT_TRUE(local(0) && local(1));
    EXPECT_EQ(body->localButton().state(), 0);
    EXPECT_TRUE(m_facade->allPlaybacks().isEmpty());
    EXPECT_EQ(storedSnapshot().presetId, soundboard::kPresetId);
    makeSliders();

    // 2. Play: the snapshot's location on "locals" with the decisive fade, a music adaptively on
    // "Music", the snapshot's global, and the stack volumes at once.
    m_audioService->add(AudioServicePlay());
    waitForAudioService<AudioServicePlayingState>();
    advance(500ms);
    const auto forest = local(0)->playback(QStringLiteral("relaxed"));
    ASSERT_TRUE(forest);
    EXPECT_TRUE(selectedOnEngine(forest));
    EXPECT_EQ(KESASIM(kesasim_playback_fade)(handleOf(forest)), decisiveFade);
    EXPECT_FLOAT_EQ(KESASIM(kesasim_playback_parameter)(handleOf(forest), "intensity"), 0.6f);
    const auto firstMusic = musicPlayback(QStringLiteral("relaxed"));
    ASSERT_TRUE(firstMusic);
    EXPECT_TRUE(selectedOnEngine(firstMusic));
    // Selected through the adaptive select (-1 for a page only ever selected instantly).
    EXPECT_GE(KESASIM(kesasim_playback_adaptive)(handleOf(firstMusic)), 0);
    const QList<std::shared_ptr<KesaPagePlayback>> globals
        = body->globalSelection().state().playingPlaybacks();
    ASSERT_EQ(globals.size(), 1);
    EXPECT_TRUE(selectedOnEngine(globals.front()));
    for (const char* symbol : { "locals", "Globals", "Music" }) {
        std::uint32_t fade = 99;
        KESASIM(kesasim_stack_volume)(stackHandle(*stack(QString::fromLatin1(symbol))), &fade);
        EXPECT_EQ(fade, VolumeControlsBloc::kStackFadeMs) << symbol;
    }
    EXPECT_EQ(storedSnapshot().location, 0);
    EXPECT_EQ(storedSnapshot().globals, QStringList { QStringLiteral("GLB-RAIN") });

    // 3. Another location: the forest fades, stops and is destroyed 1500 ms later; the music
    // follows the battle; the location is stored.
    body->localSelection().add(LocalSelectionDecisivelySelected(local(1)));
    advance(100ms);
    EXPECT_FALSE(selectedOnEngine(forest));
    EXPECT_TRUE(selectedOnEngine(local(1)->playback(QStringLiteral("relaxed"))));
    advance(std::chrono::milliseconds(decisiveFade) + 200ms);
    EXPECT_EQ(
        KESASIM(kesasim_playback_state)(handleOf(forest)), static_cast<int>(KesaPlaybackState::stopped));
    advance(1600ms);
    EXPECT_FALSE(local(0)->playback(QStringLiteral("relaxed")));
    EXPECT_EQ(KESASIM(kesasim_playback_state)(handleOf(forest)), -1);
    EXPECT_EQ(playbackControlsFields(body->playbackControls().state()).local, local(1));
    // A new music selection for the battle, although the map gives the same music.
    const auto battleMusic = musicPlayback(QStringLiteral("relaxed"));
    EXPECT_NE(battleMusic, firstMusic);
    EXPECT_TRUE(selectedOnEngine(battleMusic));
    EXPECT_FALSE(selectedOnEngine(firstMusic));
    EXPECT_EQ(storedSnapshot().location, 1);

    // 4. Another situation: the location's page and the music change with it.
    body->situation().setSituation(situation(QStringLiteral("combat")));
    advance(500ms);
    const auto battle = local(1)->playback(QStringLiteral("combat"));
    EXPECT_TRUE(selectedOnEngine(battle));
    EXPECT_FALSE(selectedOnEngine(local(1)->playback(QStringLiteral("relaxed"))));
    EXPECT_EQ(
        playbackControlsFields(body->playbackControls().state()).situation.id(), QStringLiteral("combat"));
    const auto combatMusic = musicPlayback(QStringLiteral("combat"));
    EXPECT_NE(combatMusic, battleMusic);
    EXPECT_TRUE(selectedOnEngine(combatMusic));
    EXPECT_FALSE(selectedOnEngine(battleMusic));
    EXPECT_EQ(storedSnapshot().situation, QStringLiteral("combat"));

    // 5. A scene of this state; then location, situation, intensity and mixer change, and the scene
    // brings every holder and the engine back.
    const auto scene = std::make_shared<const SceneConfig>(
        UuidValue(QStringLiteral("5c000000-0000-1000-8000-0000000000e1")), QStringLiteral("Battle"), 0,
        Parameters({ .buttonIndex = 1,
            .situation = QStringLiteral("combat"),
            .mood = QStringLiteral("bright"),
            .intensity = 0.6,
            .globalsProductionCodes = { QStringLiteral("GLB-RAIN") },
            .globalsIntensity = 1.0,
            .trianglePosition = { 0.5, 0.3, 0.2 } }),
        MicroDateTime::fromMicrosecondsSinceEpoch(1'714'557'600'000'000LL, true));
    m_sceneBloc->add(SceneCreated(scene));
    advance(100ms);
    const SceneLoadedState* loaded = loadedStateOf(m_sceneBloc->state());
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->scenes.size(), 1u);
    const SceneConfigRef stored = loaded->scenes.front();
    body->localSelection().add(LocalSelectionDecisivelySelected(local(0)));
    body->situation().setSituation(situation(QStringLiteral("relaxed")));
    m_intensity->setIntensity(0.2);
    // The mixer as its triangle sends and records a drag.
    body->volumeControls().add(VolumeControlsMusicLocalGlobalVolumeChanged(0.1, 0.8, 0.1));
    waitForTask(m_recoverService->recordSlider(QStringLiteral("musicVolume"), 0.1));
    waitForTask(m_recoverService->recordSlider(QStringLiteral("localVolume"), 0.8));
    waitForTask(m_recoverService->recordSlider(QStringLiteral("globalVolume"), 0.1));
    advance(std::chrono::milliseconds(decisiveFade) + 2000ms);
    EXPECT_TRUE(selectedOnEngine(local(0)->playback(QStringLiteral("relaxed"))));
    const float mixedLocals = stackVolume(QStringLiteral("locals"));

    m_sceneBloc->add(SceneSelected(stored));
    advance(std::chrono::milliseconds(decisiveFade) + 2000ms);
    EXPECT_EQ(body->localButton().state(), 1);
    EXPECT_EQ(body->situation().state()->id(), QStringLiteral("combat"));
    EXPECT_DOUBLE_EQ(m_intensity->state(), 0.6);
    const LocalSelectionStates& back = body->localSelection().state();
    ASSERT_TRUE(std::holds_alternative<LocalSelectionDecisiveState>(back));
    EXPECT_EQ(std::get<LocalSelectionDecisiveState>(back).local, local(1));
    EXPECT_EQ(localSelectionBase(back).situation.id(), QStringLiteral("combat"));
    EXPECT_DOUBLE_EQ(localSelectionBase(back).intensity, 0.6);
    const VolumeControlsState& volumes = body->volumeControls().state();
    EXPECT_DOUBLE_EQ(volumes.musicVolume, 0.5);
    EXPECT_DOUBLE_EQ(volumes.localVolume, 0.3);
    EXPECT_DOUBLE_EQ(volumes.globalVolume, 0.2);
    const auto sceneBattle = local(1)->playback(QStringLiteral("combat"));
    EXPECT_TRUE(selectedOnEngine(sceneBattle));
    EXPECT_FLOAT_EQ(KESASIM(kesasim_playback_parameter)(handleOf(sceneBattle), "intensity"), 0.6f);
    EXPECT_FALSE(selectedOnEngine(local(0)->playback(QStringLiteral("relaxed"))));
    EXPECT_TRUE(selectedOnEngine(musicPlayback(QStringLiteral("combat"))));
    EXPECT_NE(stackVolume(QStringLiteral("locals")), mixedLocals);
    const RecoverSnapshot afterScene = storedSnapshot();
    EXPECT_EQ(afterScene.location, 1);
    EXPECT_EQ(afterScene.situation, QStringLiteral("combat"));
    EXPECT_DOUBLE_EQ(afterScene.intensity, 0.6);
    EXPECT_EQ(afterScene.globals, QStringList { QStringLiteral("GLB-RAIN") });

    // 6. Pause: the location, the global and the music fade out over 1000 ms and are destroyed
    // afterwards.
    const auto sceneMusic = musicPlayback(QStringLiteral("combat"));
    const auto rain = body->globalSelection().state().playingPlaybacks().value(0);
    ASSERT_TRUE(sceneMusic && rain);
    m_audioService->add(AudioServicePause());
    waitForAudioService<AudioServicePausedState>();
    advance(100ms);
    for (const auto& playback : { sceneBattle, rain, sceneMusic }) {
        EXPECT_FALSE(selectedOnEngine(playback)) << playback->handle();
        EXPECT_EQ(KESASIM(kesasim_playback_fade)(handleOf(playback)), 1000) << playback->handle();
        EXPECT_EQ(KESASIM(kesasim_playback_state)(handleOf(playback)),
            static_cast<int>(KesaPlaybackState::stopping))
            << playback->handle();
    }
    advance(3000ms);
    EXPECT_TRUE(m_facade->allPlaybacks().isEmpty());
    for (const auto& playback : { sceneBattle, rain, sceneMusic }) {
        EXPECT_EQ(KESASIM(kesasim_playback_state)(handleOf(playback)), -1) << playback->handle();
    }

    // 7. The next start over the same files: the recovered selection, and a body that starts from
    // the stored location, situation, intensity, mood, volumes and globals.
    dropSliders();
    nextStart();
    m_selectionManager->add(SelectionManagerRecoverEvent());
    waitForSelection();
    body = &mountBody();
    EXPECT_EQ(body->localButton().state(), 1);
    EXPECT_EQ(body->situation().state()->id(), QStringLiteral("combat"));
    const LocalSelectionStates& restored = body->localSelection().state();
    ASSERT_TRUE(std::holds_alternative<LocalSelectionDecisiveState>(restored));
    EXPECT_EQ(std::get<LocalSelectionDecisiveState>(restored).local, local(1));
    EXPECT_DOUBLE_EQ(localSelectionBase(restored).intensity, 0.6);
    EXPECT_EQ(localSelectionBase(restored).mood, 2);
    // The scene's mix came after the drag's: the next start takes the scene's.
    EXPECT_DOUBLE_EQ(body->volumeControls().state().musicVolume, 0.5);
    EXPECT_DOUBLE_EQ(body->volumeControls().state().localVolume, 0.3);
    EXPECT_DOUBLE_EQ(body->volumeControls().state().globalVolume, 0.2);
    ASSERT_EQ(body->globalSelection().state().selectedGlobals().size(), 1);
    EXPECT_EQ(
        body->globalSelection().state().selectedGlobals().front()->alias().aliasModel().aliasProductionCode(),
        QStringLiteral("GLB-RAIN"));

    // Nothing is left over on the engine.
    advance(500ms);
    EXPECT_TRUE(m_facade->allPlaybacks().isEmpty());
    EXPECT_EQ(KESASIM(kesasim_unreleased_record_count)(), 0);
}

// A scene that moves the location and the situation in one step: the situation arrives at once,
// the location 100 ms later. The music that then plays belongs to the scene's location, which the
// wheel lights, and no longer to the one the board was on. (Before, the situation change started
// the scene's music for the old location and the location change found nothing left to play.)
TEST_F(SoundboardSessionTest, TheMusicAfterASceneBelongsToTheSceneLocation)
{
    const QString victory = QStringLiteral("MUS-VICTORY");
    struct Case {
        const char* name;
        int buttonIndex;
        const char* situation;
        std::optional<QString> music;
    };
    const Case cases[] = {
        { "location and situation, with its music", 1, "combat", victory },
        { "location and situation, without music", 1, "combat", std::nullopt },
        { "location only, with its music", 1, "relaxed", victory },
        { "situation only, with its music", 0, "combat", victory },
    };
    selectBoard();
    SoundboardBodyHolders& body = mountBody();
    ASSERT_TRUE(local(0) && local(1));
    // The scenes are stored first; storing one applies it too.
    for (const Case& c : cases) {
        m_sceneBloc->add(SceneCreated(std::make_shared<const SceneConfig>(
            UuidValue(QUuid::createUuid().toString(QUuid::WithoutBraces)), QString::fromLatin1(c.name), 0,
            Parameters({ .buttonIndex = c.buttonIndex,
                .situation = QString::fromLatin1(c.situation),
                .mood = QStringLiteral("neutral"),
                .intensity = 0.5,
                .musicAliasProductionCode = c.music }),
            MicroDateTime::fromMicrosecondsSinceEpoch(1'714'557'600'000'000LL, true))));
        advance(500ms);
    }
    const SceneLoadedState* loaded = loadedStateOf(m_sceneBloc->state());
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->scenes.size(), std::size(cases));
    m_audioService->add(AudioServicePlay());
    waitForAudioService<AudioServicePlayingState>();

    const auto lit = [&](int buttonIndex) {
        const auto playback = body.playbackControls().playbackForMusicByLocal(local(buttonIndex));
        return playback && playback->state() == KesaPlaybackState::playing;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        body.localSelection().add(LocalSelectionDecisivelySelected(local(0)));
        body.situation().setSituation(situation(QStringLiteral("relaxed")));
        advance(3s);
        ASSERT_TRUE(lit(0));
        ASSERT_FALSE(lit(1));

        SceneConfigRef scene;
        for (const SceneConfigRef& stored : loadedStateOf(m_sceneBloc->state())->scenes) {
            if (stored->name() == QLatin1String(c.name)) {
                scene = stored;
            }
        }
        ASSERT_TRUE(scene);
        m_sceneBloc->add(SceneSelected(scene));
        advance(3s);
        EXPECT_EQ(body.localButton().state(), c.buttonIndex);
        EXPECT_EQ(body.situation().state()->id(), QLatin1String(c.situation));
        const auto music = musicPlayback(QString::fromLatin1(c.situation));
        ASSERT_TRUE(music);
        EXPECT_TRUE(selectedOnEngine(music));
        EXPECT_EQ(body.playbackControls().playbackForMusicByLocal(local(c.buttonIndex)), music);
        EXPECT_TRUE(lit(c.buttonIndex));
        EXPECT_FALSE(lit(1 - c.buttonIndex));
    }
}

// A selection reloads the content under a playing board, which stops every playback, and the screen
// builds a new body for it: the transport, the title and the media session then show one state,
// stopped. The same preset under a new identity (the scene list's copy of a factory preset) is not
// reloaded and goes on playing. The cases follow each other on one board.
TEST_F(SoundboardSessionTest, BoardBuiltUnderAPlayingMediaSessionAgreesWithIt)
{
    selectBoard();
    mountBody();
    m_audioService->add(AudioServicePlay());
    waitForAudioService<AudioServicePlayingState>();
    advance(500ms);
    ASSERT_TRUE(selectedOnEngine(musicPlayback(QStringLiteral("relaxed"))));

    struct Case {
        const char* name;
        bool keepSnapshot;
        bool playing;
    };
    for (const Case& c : { Case { "kept snapshot: the board goes on", true, true },
             Case { "another selection: stopped everywhere", false, false } }) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(std::holds_alternative<PlaybackControlsPlayingState>(m_body->playbackControls().state()));
        ASSERT_TRUE(std::holds_alternative<MusicInfoDisplayPlayingState>(m_musicInfoDisplay->state()));
        const auto before = musicPlayback(QStringLiteral("relaxed"));
        m_selectionManager->add(
            SelectionManagerSelectEvent(universe(library::kSea), m_boardPreset, c.keepSnapshot));
        settle();
        if (c.keepSnapshot) {
            // The same content under a new identity is not reloaded: the body and its music go on.
            waitForSelection();
            advance(500ms);
            EXPECT_TRUE(std::holds_alternative<AssetMetadataLoadedState>(m_assetMetadataBloc->state()));
            EXPECT_TRUE(std::get<SelectionManagerSelectedState>(m_selectionManager->state()).keptContent);
            EXPECT_TRUE(
                std::holds_alternative<PlaybackControlsPlayingState>(m_body->playbackControls().state()));
            EXPECT_EQ(musicPlayback(QStringLiteral("relaxed")), before);
            EXPECT_TRUE(selectedOnEngine(before));
            continue;
        }
        // The screen lets the body go while the content reloads, and builds one for the new state.
        ASSERT_FALSE(std::holds_alternative<AssetMetadataLoadedState>(m_assetMetadataBloc->state()));
        m_body->close();
        m_body.reset();
        waitForSelection();
        EXPECT_EQ(std::get<SelectionManagerSelectedState>(m_selectionManager->state()).keepSnapshot,
            c.keepSnapshot);
        EXPECT_FALSE(selectedOnEngine(before)) << "the reload stopped it";
        mountBody();
        const auto agreed = [this, &c] {
            return std::holds_alternative<AudioServicePlayingState>(m_audioService->state()) == c.playing
                && std::holds_alternative<PlaybackControlsPlayingState>(m_body->playbackControls().state())
                == c.playing
                && std::holds_alternative<PlaybackControlsStoppedState>(m_body->playbackControls().state())
                == !c.playing;
        };
        EXPECT_TRUE(QTest::qWaitFor(agreed, 5000));
        advance(500ms);
        EXPECT_EQ(std::holds_alternative<AudioServicePlayingState>(m_audioService->state()), c.playing);
        EXPECT_EQ(
            std::holds_alternative<MusicInfoDisplayPlayingState>(m_musicInfoDisplay->state()), c.playing);
        const auto music = musicPlayback(QStringLiteral("relaxed"));
        EXPECT_EQ(music && selectedOnEngine(music), c.playing);
        EXPECT_EQ(selectedOnEngine(local(0)->playback(QStringLiteral("relaxed"))), c.playing);
    }

    // Stopped everywhere, one press on play starts the board and its music.
    m_audioService->add(AudioServicePlay());
    waitForAudioService<AudioServicePlayingState>();
    EXPECT_TRUE(QTest::qWaitFor(
        [this] {
            return std::holds_alternative<PlaybackControlsPlayingState>(m_body->playbackControls().state());
        },
        5000));
    advance(500ms);
    EXPECT_TRUE(std::holds_alternative<MusicInfoDisplayPlayingState>(m_musicInfoDisplay->state()));
    EXPECT_TRUE(selectedOnEngine(musicPlayback(QStringLiteral("relaxed"))));
}

} // namespace
} // namespace sonorell::testing
