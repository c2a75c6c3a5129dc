// The music transport on the stand-in: what plays after picks, skips, ticks, scenes, win or lose
// music and preset changes, and the fade-out of every playback on a media pause.
#include "common/services/music_playback/music_playback_fixture.h"

#include "common/constants/defaults.h"
#include "common/data_providers/locsit_music_map/db_locsit_music_data_provider.h"
#include "common/data_providers/preferences/preferences.h"
#include "common/repositories/alias/alias_repository.h"
#include "common/repositories/asset_metadata/asset_metadata_repositories_facade.h"
#include "common/repositories/locsit_music/locsit_music_repository.h"
#include "common/services/music_playlist/music_playlist_service.h"
#include "common/services/recover/recover_service.h"
#include "features/soundboard/blocs/fixture_repositories.h"
#include "features/soundboard/blocs/playback_controls/playback_controls_bloc.h"
#include "features/soundboard/blocs/scene_state_source.h"
#include "features/soundboard/blocs/situation_cubits.h"
#include "features/soundboard/blocs/soundboard_value_cubits.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace sonorell::testing {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// Posts events to a transport bloc and reads the outcome from the music selection, the playlist
// position, the pipeline and the simulated engine. The fixture stores the playlist rows first,
// then builds the repositories, the playlist service and the situation cubit, and last the bloc
// that is given them. Scenes come in through their own state source, so their music meets the
// play, location and skip events inside the bloc. Time is stepped by hand, which makes the delays
// between events part of what each test states.
const QString kTheme = music::kCodes[0];
const QString kChase = music::kCodes[1];
const QString kLament = music::kCodes[2];
const QString kFanfare = music::kCodes[3];

// The forest's playlist is theme, chase, lament when relaxed and the fanfare in combat; mystical
// has no shuffle duration in this configuration.
class PlaybackControlsBlocTest : public MusicPlaybackFixture {
protected:
    // The shared playlist values are reset before anything else, so a position left by an earlier
    // test cannot decide which music comes first. The base set-up must come next, because the
    // database, the music repository and the service used below belong to it.
    void SetUp() override
    {
        resetMusicPlaylistValuesForTesting();
        MusicPlaybackFixture::SetUp();
        // A fatal failure in the base set-up only leaves that function, so without this check the
        // code below would run on a half-built fixture.
        if (HasFatalFailure()) {
            return;
        }
        waitForTask(m_preferences.load());
        auto rows = std::make_shared<DbLocSitMusicDataProvider>(db());
        std::vector<LocSitMusicMap> map;
        // The tests rely on this order: play starts the theme, the chase is up next and the lament
        // follows it.
        for (const QString& code : { kTheme, kChase, kLament }) {
            map.emplace_back(QStringLiteral("LOC-FOREST"), QStringLiteral("relaxed"), code, 1.0);
        }
        map.emplace_back(QStringLiteral("LOC-FOREST"), QStringLiteral("combat"), kFanfare, 1.0);
        waitForTask(rows->bulkCreate(map));
        m_aliasRepository = std::make_shared<AliasRepository>(m_aliases);
        m_playlist = std::make_unique<MusicPlaylistService>(
            m_aliasRepository, std::make_shared<LocSitMusicRepository>(rows));
        // The facade gets the fixture's own music repository, so a test can look up the playbacks
        // of the very music entries the bloc plays.
        m_facade = std::make_unique<AssetMetadataRepositoriesFacade>(
            std::make_shared<FixtureLocations>(LocalList { m_forest }), std::make_shared<FixtureSounds>(),
            std::make_shared<FixtureGlobals>(), m_repository);
        m_situationCubit
            = std::make_unique<SituationCubit>(m_situations, m_scenes, QStringLiteral("relaxed"));
        // The bloc takes its starting intensity and mood from here; the first test reads back 0.4
        // and 2.
        RecoverSnapshot snapshot;
        snapshot.location = kForestButton;
        snapshot.intensity = 0.4;
        snapshot.mood = 2;
        const AppPlaybackConfig defaults = AppPlaybackConfig::defaults();
        // Everything but the shuffle durations keeps its default. Relaxed advances after 900
        // seconds and combat after 300.
        const AppPlaybackConfig config(defaults.decisiveTransitions(), defaults.indecisiveTransitions(),
            AppPlaybackShuffleConfig(
                { { QStringLiteral("relaxed"), 900 }, { QStringLiteral("combat"), 300 } }),
            defaults.smoothing(), defaults.stackVolume(), defaults.maxAmount());
        m_bloc = std::make_unique<PlaybackControlsBloc>(m_aliasRepository, *m_facade, *m_playlist, service(),
            config, TargetCurves::defaults(), m_recover, snapshot, m_scenes,
            std::make_shared<SituationRepository>(), *m_situationCubit, m_repeatMode, m_timers);
    }

    // The bloc goes first because it was built on the situation cubit and on the base fixture's
    // service, which must outlive it. The playlist values are reset once more so that the next
    // test does not inherit this one's position.
    void TearDown() override
    {
        m_bloc.reset();
        m_situationCubit.reset();
        MusicPlaybackFixture::TearDown();
        resetMusicPlaylistValuesForTesting();
    }

    // Returns only after settle(), so a caller may check the outcome directly. The clock has then
    // moved on by 100 ms, which counts towards every running timer.
    void add(PlaybackControlsEvent event)
    {
        m_bloc->add(std::move(event));
        settle();
    }

    // Lets the database answers, the handlers and the music commands run.
    void settle()
    {
        // Several rounds are needed because handling one answer can queue further work. Five
        // rounds of 20 ms make 100 ms, which stays below the 250 ms a scene's music waits, so a
        // single settle() does not set that music off.
        for (int i = 0; i < 5; ++i) {
            tests::drainEvents();
            advance(milliseconds(20));
        }
    }

    void play() { add(PlaybackControlsAudioServiceStarted()); }

    // Minutes of playback in which only the pipelines' 50 ms ticks fire: stepping the engine and
    // draining the event loop at each of those thousands of ticks made a test take most of its time
    // limit on a busy machine. The stretch runs on the program's timers alone, its last second as
    // usual, so what fires at its end meets the engine as it would.
    void advanceIdle(std::chrono::milliseconds elapsed)
    {
        // For 901 seconds, 900 run on the program's timers and the last one also moves the engine.
        // The elapsed time must be at least one second, or the first step would be negative.
        advanceProgramOnly(elapsed - seconds(1));
        advance(seconds(1));
    }

    // The code of the music selected for the situation, or "none".
    QString playing(const char* situation = "relaxed") const
    {
        const auto entry = m_cubit->state().musicForSituation(music::situation(situation));
        return entry ? entry->alias().aliasModel().aliasProductionCode() : QStringLiteral("none");
    }

    // Drains the event loop without moving the clock, so the caller decides how much of the
    // scene's delay passes before the next event.
    void selectScene(const QString& musicCode)
    {
        m_scenes.emitState(selectedSceneState(Parameters({ .musicAliasProductionCode = musicCode })));
        tests::drainEvents();
    }

    QString fieldsCombat() const { return playbackControlsFields(m_bloc->state()).combat.value_or("none"); }

    QStringList sceneMusicLines() const { return m_log->lines().filter(QStringLiteral("[SceneMusic] ")); }

    // Must stay declared before the preferences, whose initializer asks this folder for the file
    // path.
    QTemporaryDir m_folder;
    Preferences m_preferences { m_folder.filePath(QStringLiteral("prefs.json")) };
    RecoverService m_recover;
    SituationRepository m_situations;
    SceneStateSource m_scenes;
    MusicRepeatModeCubit m_repeatMode;
    std::unique_ptr<SituationCubit> m_situationCubit;
    std::shared_ptr<AliasRepository> m_aliasRepository;
    std::unique_ptr<MusicPlaylistService> m_playlist;
    std::unique_ptr<AssetMetadataRepositoriesFacade> m_facade;
    // Declared last and so destroyed first, before the objects it was given by reference, even
    // where the explicit reset did not run.
    std::unique_ptr<PlaybackControlsBloc> m_bloc;
};

TEST_F(PlaybackControlsBlocTest, StartsFromTheSnapshotAndPlaysThePlaylistOnMediaPlay)
{
    const auto& first = playbackControlsFields(m_bloc->state());
    EXPECT_TRUE(std::holds_alternative<PlaybackControlsInitialState>(m_bloc->state()));
    EXPECT_EQ(first.local, m_forest);
    EXPECT_EQ(first.situation.id(), QStringLiteral("relaxed"));
    EXPECT_DOUBLE_EQ(first.intensity, 0.4);
    EXPECT_EQ(first.mood, 2);
    EXPECT_EQ(first.mode, MusicRepeatMode::playlist);
    EXPECT_EQ(m_bloc->upNextMusicAliasProductionCode(), std::nullopt) << "no playlist yet";

    play();
    // The theme plays and the chase is up next, so play has loaded the playlist without skipping
    // its first entry.
    EXPECT_TRUE(m_bloc->isPlaying());
    EXPECT_EQ(playing(), kTheme);
    EXPECT_EQ(m_bloc->upNextMusicAliasProductionCode(), kChase);
    EXPECT_NE(m_bloc->playbackForMusicByLocal(m_forest), nullptr);
    EXPECT_EQ(m_bloc->playbackForMusicByLocal(nullptr), nullptr);
}

TEST_F(PlaybackControlsBlocTest, APickWhileStoppedStartsAtTheNextPlayUnlessSceneOrCombatMusicWins)
{
    struct Case {
        const char* name;
        std::function<void()> before;
        QString expected;
    };
    // Each case adds its step after the same pick of the chase, so an expected result other than
    // the chase shows what outranks a pick.
    const Case cases[] = {
        { "the pick", [] {}, kChase },
        { "a scene's music after the pick", [this] { selectScene(kLament); }, kLament },
        { "combat music", [this] { add(PlaybackControlsWinningOrLosingSelected(kFanfare)); }, kFanfare },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The bloc is shared by the cases; the preset change drops the pick and the playback left
        // by the case before.
        add(PlaybackControlsPresetChanged());
        add(PlaybackControlsMusicListMusicSelected(kChase));
        EXPECT_EQ(m_bloc->upNextSelection().state(), kChase);
        EXPECT_EQ(m_bloc->upNextMusicAliasProductionCode(), kChase);
        EXPECT_EQ(selectedCount(), 0) << "nothing starts while stopped";
        c.before();
        // In the scene case the clock has not moved since the scene arrived, and play adds just
        // 100 ms. The 250 ms delay is still running, so it is play itself that takes up the
        // lament.
        play();
        EXPECT_EQ(playing(), c.expected);
        // Ends the combat music so that it cannot win in a later case; for the first two cases
        // there is none to end. The extra second after the stop lets the fade-out finish.
        add(PlaybackControlsWinningOrLosingUnSelected(kFanfare));
        add(PlaybackControlsAudioServiceStopped());
        advance(seconds(1));
    }
}

TEST_F(PlaybackControlsBlocTest, PickingTheUpNextEntryMovesThePlaylistAnotherEntryDoesNot)
{
    play();
    // The chase is up next at this point, so the pick counts as a step of the playlist: the
    // position moves to it, the pick is used up and the lament becomes next.
    add(PlaybackControlsMusicListMusicSelected(kChase));
    EXPECT_EQ(playing(), kChase);
    EXPECT_EQ(m_playlist->current(), kChase);
    EXPECT_EQ(m_bloc->upNextSelection().state(), std::nullopt);
    EXPECT_EQ(m_bloc->upNextMusicAliasProductionCode(), kLament);

    // With the chase as current entry the lament is next, not the theme. The theme therefore plays
    // as a detour and stays recorded as the pick.
    add(PlaybackControlsMusicListMusicSelected(kTheme));
    EXPECT_EQ(playing(), kTheme);
    EXPECT_EQ(m_playlist->current(), kChase) << "the playlist stays";
    EXPECT_EQ(m_bloc->upNextSelection().state(), kTheme);

    // The skip goes on from the chase, where the playlist stayed, and not from the theme that was
    // playing, so it reaches the lament.
    add(PlaybackControlsSkipNextButtonPressed());
    EXPECT_EQ(playing(), kLament) << "the playlist continues";
    EXPECT_EQ(m_bloc->upNextSelection().state(), std::nullopt);
}

TEST_F(PlaybackControlsBlocTest, SkipsWhileNotPlayingOnlyClearThePickAndTheSceneMarks)
{
    // Both skip directions must behave alike while stopped, so each gets a fresh pick and a fresh
    // scene to clear.
    for (const PlaybackControlsEvent& skip : { PlaybackControlsEvent(PlaybackControlsSkipNextButtonPressed()),
             PlaybackControlsEvent(PlaybackControlsSkipPreviousButtonPressed()) }) {
        add(PlaybackControlsMusicListMusicSelected(kChase));
        selectScene(kLament);
        add(skip);
        EXPECT_EQ(m_bloc->upNextSelection().state(), std::nullopt);
        EXPECT_EQ(playing(), QStringLiteral("none"));
        // Together with the 100 ms of add() this passes the scene's 250 ms, so the silence shows
        // that the waiting music was dropped and is not merely late.
        advance(milliseconds(300));
        EXPECT_EQ(playing(), QStringLiteral("none"));
    }
    // Hearing the theme also shows that neither skip moved the playlist while stopped.
    play();
    EXPECT_EQ(playing(), kTheme) << "neither the pick nor the scene's music is left";
}

TEST_F(PlaybackControlsBlocTest, TheAdvanceTimerRunsOnlyInPlaylistModeWithTheSituationsDuration)
{
    add(PlaybackControlsRepeatModeChanged(MusicRepeatMode::single));
    play();
    EXPECT_FALSE(m_bloc->isAutoPlayNextTimerActive());
    // One second more than relaxed's 900, so a timer running in single mode would have changed the
    // music.
    advanceIdle(seconds(901));
    EXPECT_EQ(playing(), kTheme);

    // Changing the mode during playback starts the timer with the full 900 seconds; the 901
    // already played do not count.
    add(PlaybackControlsRepeatModeChanged(MusicRepeatMode::playlist));
    EXPECT_TRUE(m_bloc->isAutoPlayNextTimerActive());
    // With the 100 ms of add() the timer stands at no more than 899.1 seconds and must not have
    // fired. The next second takes it past 900.
    advanceIdle(seconds(899));
    EXPECT_EQ(playing(), kTheme);
    advance(seconds(1));
    EXPECT_EQ(playing(), kChase);

    add(PlaybackControlsSituationChanged(music::situation("mystical")));
    EXPECT_FALSE(m_bloc->isAutoPlayNextTimerActive()) << "no duration for the situation";
    EXPECT_TRUE(
        m_log->lines().filter(QStringLiteral("No shuffle duration for situation mystical")).size() == 1);
}

TEST_F(
    PlaybackControlsBlocTest, CombatMusicWinsOverPlayLocationChangeAndSceneMusicButNotOverSkipsTicksAndPicks)
{
    // Selected while stopped, the combat music is only remembered; the following play starts it in
    // place of the theme.
    add(PlaybackControlsWinningOrLosingSelected(kFanfare));
    play();
    EXPECT_EQ(playing(), kFanfare);
    add(PlaybackControlsLocalChanged(m_forest));
    EXPECT_EQ(playing(), kFanfare);
    selectScene(kLament);
    // Waits past the scene's 250 ms, so the lament had its chance to replace the fanfare.
    advance(milliseconds(300));
    EXPECT_EQ(playing(), kFanfare);

    // The skip gives the chase, the entry after the theme, so the playlist stood at its first
    // entry while the fanfare played.
    add(PlaybackControlsSkipNextButtonPressed());
    EXPECT_EQ(playing(), kChase);
    add(PlaybackControlsMusicListMusicSelected(kTheme));
    EXPECT_EQ(playing(), kTheme);
    // The picked theme was not up next, so the playlist is still at the chase and the tick after
    // 900 seconds leads to the lament. The combat music stays in the state although other music
    // plays.
    advanceIdle(seconds(900));
    EXPECT_EQ(playing(), kLament);
    EXPECT_EQ(fieldsCombat(), kFanfare);

    // The situation was relaxed already, so the event ends the combat music even when it names the
    // current situation.
    add(PlaybackControlsSituationChanged(music::situation("relaxed")));
    EXPECT_EQ(fieldsCombat(), QStringLiteral("none")) << "a situation change ends the combat music";
}

TEST_F(PlaybackControlsBlocTest, ASceneMusicThatIsNotInstalledNeverBlocksTheDefault)
{
    play();
    // Moves off the theme first; otherwise the default music expected below could not be told from
    // music that simply played on.
    add(PlaybackControlsSkipNextButtonPressed());
    ASSERT_EQ(playing(), kChase);
    selectScene(QStringLiteral("MUS-GONE"));
    add(PlaybackControlsLocalChanged(m_forest));
    EXPECT_EQ(playing(), kTheme) << "the location's default music";
    // Lets the scene's delay run out as well, since the missing music must not cause a late change
    // either.
    advance(milliseconds(300));
    EXPECT_EQ(playing(), kTheme);
    // The whole list is compared, so the order counts: the lookup finds nothing, the pending music
    // is cleared, and what comes later has nothing left to apply.
    EXPECT_EQ(sceneMusicLines(),
        (QStringList { "A I: [MusicSelection] [SceneMusic] SceneSelectedState received: scene=\"Storm\", "
                       "musicAliasProductionCode=MUS-GONE",
            "A I: [MusicSelection] [SceneMusic] Music exists check: input=[MUS-GONE], existing=[]",
            "A I: [MusicSelection] [SceneMusic] Music not on device, cleared pending",
            "A I: [MusicSelection] [SceneMusic] Music not on device, ignoring scene music" }));
}

TEST_F(PlaybackControlsBlocTest, ASceneKeepingLocationAndSituationPlaysItsMusicAfter250Ms)
{
    play();
    selectScene(kLament);
    // Moves the timers directly because settle() would add its own 100 ms. At 249 ms the theme
    // must still play; the first 20 ms round of settle() then passes 250.
    m_timers.advance(milliseconds(249));
    tests::drainEvents();
    EXPECT_EQ(playing(), kTheme);
    settle();
    EXPECT_EQ(playing(), kLament);
    EXPECT_TRUE(sceneMusicLines().contains("A I: [MusicSelection] [SceneMusic] applying pending scene music "
                                           "(unchanged loc/sit): aliasProductionCode=MUS-LAMENT"));
    // The chase was up next, not the lament, so a scene's music moves the playlist to its entry
    // where a pick of the same kind would leave it alone.
    EXPECT_EQ(m_playlist->current(), kLament);

    // A scene that changes the location plays its music there; the later event finds nothing.
    selectScene(kChase);
    // The location event comes before the scene's delay is over and uses up the pending music. The
    // 300 ms below let the delay end, and the count of one shows that only the first scene was
    // applied that way.
    add(PlaybackControlsLocalChanged(m_forest));
    EXPECT_EQ(playing(), kChase);
    advance(milliseconds(300));
    EXPECT_EQ(playing(), kChase);
    EXPECT_EQ(sceneMusicLines().filter(QStringLiteral("applying pending scene music")).size(), 1);
    EXPECT_TRUE(sceneMusicLines().contains("A I: [MusicSelection] [SceneMusic] _playCurrentMusic using scene "
                                           "music: aliasProductionCode=MUS-CHASE"));
}

TEST_F(PlaybackControlsBlocTest, APresetChangeReturnsToTheInitialStateWithMapsAndPipelineCleared)
{
    play();
    // The lament is not up next, so it stays recorded as the pick and gives the preset change
    // something to clear.
    add(PlaybackControlsMusicListMusicSelected(kLament));
    ASSERT_NE(m_bloc->playbackForMusicBySituation(music::situation("relaxed")), nullptr);

    add(PlaybackControlsPresetChanged());
    EXPECT_TRUE(std::holds_alternative<PlaybackControlsInitialState>(m_bloc->state()));
    EXPECT_EQ(m_bloc->playbackForMusicBySituation(music::situation("relaxed")), nullptr);
    EXPECT_EQ(m_bloc->playbackForMusicByLocal(m_forest), nullptr);
    EXPECT_FALSE(m_pipeline->isRunning());
    EXPECT_EQ(m_bloc->upNextSelection().state(), std::nullopt);
    EXPECT_FALSE(m_bloc->isAutoPlayNextTimerActive());
}

TEST_F(PlaybackControlsBlocTest, MediaPauseFadesEveryPlaybackOverOneSecond)
{
    play();
    // The theme was selected through the transport's pipeline, which still tracks it; the fanfare
    // was started outside the transport.
    const auto theme = m_bloc->playbackForMusicBySituation(music::situation("relaxed"));
    // Gives the pause a second playback in another situation, so that fading only the transport's
    // own music would not be enough.
    request(kFanfare, "combat");
    advance(milliseconds(100));
    // The fanfare was requested last, so its entry is the last one in the repository.
    const auto fanfare = m_repository->musics().last()->playback();
    ASSERT_TRUE(theme && fanfare && theme != fanfare);
    ASSERT_EQ(m_pipeline->activeCount(), 2);
    // Kept for the end of the test, where an unchanged number shows that nothing was loaded again
    // after the pause.
    const qsizetype loaded = loadedCodes().size();

    add(PlaybackControlsAudioServiceStopped());
    EXPECT_TRUE(std::holds_alternative<PlaybackControlsStoppedState>(m_bloc->state()));
    EXPECT_FALSE(m_bloc->isAutoPlayNextTimerActive());
    // The pipeline lets go of both playbacks at once, although the engine is still fading them.
    EXPECT_EQ(m_pipeline->activeCount(), 0);
    EXPECT_EQ(m_pipeline->pendingCount(), 0);
    EXPECT_EQ(selectedCount(), 0);
    // 100 ms in, both still fade: a cut would have stopped and destroyed them already.
    for (const auto& playback : { theme, fanfare }) {
        EXPECT_TRUE(playback->isValid()) << playback->handle();
        EXPECT_EQ(KESASIM(kesasim_playback_fade)(playback->handle()), 1000) << playback->handle();
        EXPECT_EQ(KESASIM(kesasim_playback_state)(playback->handle()),
            static_cast<int>(KesaPlaybackState::stopping))
            << playback->handle();
    }

    // With the 100 ms of add() this makes 1100 ms, just beyond the 1000 ms fade.
    advance(milliseconds(1000));
    for (const auto& entry : m_repository->musics()) {
        EXPECT_TRUE(entry->playbacks().isEmpty()) << "destroyed once faded out";
    }
    EXPECT_FALSE(theme->isValid());
    EXPECT_FALSE(fanfare->isValid());
    advance(milliseconds(500));
    EXPECT_EQ(selectedCount(), 0) << "nothing starts again after the pause";
    EXPECT_EQ(loadedCodes().size(), loaded);
}

TEST_F(PlaybackControlsBlocTest, SliderChangesAreRecordedAndReachThePlayingMusic)
{
    play();
    const auto theme = m_bloc->playbackForMusicBySituation(music::situation("relaxed"));
    ASSERT_NE(theme, nullptr);
    // The new values differ from the snapshot's 0.4 and 2, so a change that was not recorded would
    // show.
    add(PlaybackControlsIntensityChanged(0.8));
    add(PlaybackControlsMoodChanged(0));
    add(PlaybackControlsGlobalIntensityChanged(0.3));
    EXPECT_FLOAT_EQ(parameter(theme, "intensity"), 0.8f);
    EXPECT_FLOAT_EQ(parameter(theme, "mood"), 0.0f);
    EXPECT_FLOAT_EQ(parameter(theme, "ga_intensity"), 0.3f);
    EXPECT_DOUBLE_EQ(playbackControlsFields(m_bloc->state()).intensity, 0.8);
    EXPECT_EQ(playbackControlsFields(m_bloc->state()).mood, 0);

    // Read from the same recover service the bloc was given. Intensity and mood must be stored
    // there as well as held in the state.
    const RecoverSnapshot stored = waitForTask(m_recover.snapshot());
    EXPECT_DOUBLE_EQ(stored.intensity, 0.8);
    EXPECT_EQ(stored.mood, 0);
}

TEST_F(PlaybackControlsBlocTest, APauseWhilePlayWaitsForThePlaylistKeepsTheMusicOff)
{
    // Both events are posted before the event loop runs, so the pause is already queued while play
    // still needs the playlist from the database. The answer arriving later must not start music
    // or the advance timer.
    m_bloc->add(PlaybackControlsAudioServiceStarted());
    m_bloc->add(PlaybackControlsAudioServiceStopped());
    settle();
    EXPECT_TRUE(std::holds_alternative<PlaybackControlsStoppedState>(m_bloc->state()));
    EXPECT_EQ(selectedCount(), 0);
    EXPECT_FALSE(m_bloc->isAutoPlayNextTimerActive());
}

TEST_F(PlaybackControlsBlocTest, APauseWhileAPickedMusicStillLoadsKeepsItOff)
{
    play();
    m_bloc->add(PlaybackControlsMusicListMusicSelected(kLament));
    // Only the program's clock moves, each time by 60 ms and so past a 50 ms pipeline tick. The
    // pipeline gets as far as requesting the lament while the engine stands still and leaves the
    // load unfinished.
    for (int i = 0; i < 2; ++i) {
        tests::drainEvents();
        advanceProgramOnly(milliseconds(60));
    }
    ASSERT_TRUE(m_pipeline->isRunning()) << "the lament's page is loading";
    ASSERT_EQ(loadedCodes().last(), kLament);

    add(PlaybackControlsAudioServiceStopped());
    // Long enough for the theme's one-second fade and for the interrupted load to come through.
    // Every entry must then be without playbacks, the lament's included.
    advance(milliseconds(1500));
    EXPECT_EQ(selectedCount(), 0);
    for (const auto& entry : m_repository->musics()) {
        EXPECT_TRUE(entry->playbacks().isEmpty()) << entry->alias().toString().toStdString();
    }
}

} // namespace
} // namespace sonorell::testing
