// The music pipeline and its commands on the stand-in: only the newest request runs, the oldest
// tracked music is cut short beyond the maximum, and runs never overlap.
#include "music_playback_fixture.h"
#include "support/test_exception_handler.h"

namespace sonorell::testing {
namespace {

using std::chrono::milliseconds;

// Drives the command pipeline through the service with virtual time, then checks what was loaded,
// selected and published. A request only queues a command; it takes an advance of the timers for
// one to run, make an entry in the repository, select its playback and publish the entry in the
// cubit. Plain advances move the engine along too, while program-only ones hold a page load open
// so that a command stays under way. The pipeline exists only after the first call of service(),
// which also fixes its maximum.
class MusicPipeline : public MusicPlaybackFixture { };

TEST_F(MusicPipeline, RequestsWithinOneTickCollapseToTheLast)
{
    // Keeps the service for the lookup by button at the end; request() would otherwise create it
    // by itself.
    auto& music = service();
    request(0);
    request(1);
    request(2);
    advance(milliseconds(100));

    EXPECT_EQ(loadedCodes(), QStringList { "MUS-LAMENT" }) << "the others were never loaded";
    ASSERT_EQ(m_repository->musics().size(), 1);
    const auto lament = m_repository->musics()[0];
    EXPECT_TRUE(selected(lament->playback()));
    EXPECT_EQ(m_pipeline->pendingCount(), 0);
    EXPECT_EQ(m_pipeline->activeCount(), 1);
    // Running means that a command is under way, not that the timer ticks, so this is false while
    // the timer below is still active.
    EXPECT_FALSE(m_pipeline->isRunning());
    EXPECT_TRUE(m_pipeline->isTimerActive()) << "the music tick goes on without commands";
    EXPECT_EQ(m_cubit->state().musicForSituation(music::situation("relaxed")), lament);
    EXPECT_EQ(music.playbackForMusicByLocal(kForestButton), lament->playback());
}

// With a maximum of 2, three musics are still tracked after three requests. The cut comes with the
// fourth: the theme is dropped, the fanfare joins and the count is 3 again.
TEST_F(MusicPipeline, BeyondTheMaximumTheOldestIsUnselectedAtOnceAndAwaited)
{
    // The maximum counts only on the call that creates the service, so this has to come before the
    // first request.
    service(2);
    std::vector<std::shared_ptr<Music>> played;
    for (int i = 0; i < 3; ++i) {
        request(i);
        advance(milliseconds(100));
        played.push_back(m_repository->musics().last());
    }
    // The theme still fades out from the chase's adaptive transition.
    const auto theme = played[0]->playback();
    // The playback is held here because the entry gives null once the theme is destroyed, and the
    // checks below still need the object.
    ASSERT_NE(theme, nullptr);
    ASSERT_EQ(theme->state(), KesaPlaybackState::stopping);
    ASSERT_EQ(m_pipeline->activeCount(), 3);

    request(3);
    // Stops halfway on purpose: the theme is un-selected but not yet destroyed, so its handle can
    // still be asked for the fade.
    advance(milliseconds(50));
    EXPECT_EQ(KESASIM(kesasim_playback_fade)(theme->handle()), 0) << "un-selected without fade";
    EXPECT_EQ(loadedCodes().size(), 3) << "the fanfare waits for the theme's stop";
    EXPECT_TRUE(m_pipeline->isRunning());

    advance(milliseconds(100));
    EXPECT_FALSE(theme->isValid()) << "destroyed once stopped";
    EXPECT_EQ(played[0]->playback(), nullptr);
    EXPECT_TRUE(played[0]->playbacks().isEmpty());
    EXPECT_EQ(loadedCodes().last(), QStringLiteral("MUS-FANFARE"));
    EXPECT_TRUE(selected(m_repository->musics().last()->playback()));
    EXPECT_EQ(m_pipeline->activeCount(), 3);
}

TEST_F(MusicPipeline, AnUnknownCodeLeavesThePlayingMusicAlone)
{
    service();
    request(0);
    advance(milliseconds(100));
    const auto theme = m_repository->musics()[0];
    // A copy of the state, not a reference, so the comparison below would notice anything
    // published in between.
    const auto published = m_cubit->state();

    request(QStringLiteral("MUS-NONE"));
    advance(milliseconds(100));
    EXPECT_TRUE(selected(theme->playback()));
    EXPECT_EQ(m_cubit->state(), published) << "nothing new published";
    // Compares whole log lines, so the level letter and the tag have to match as well as the text.
    EXPECT_TRUE(musicSelectionLines().contains(QStringLiteral("A W: [MusicSelection] music == null")));
    EXPECT_TRUE(m_log->lines().contains(QStringLiteral("A D: [C:SelectSituationMusic] music == null")));
}

TEST_F(MusicPipeline, ASelectionSetsItsParametersAndLayersAndCombatIsAdaptive)
{
    auto& music = service();
    m_mood = 2;
    m_intensity = 0.25;
    request(0, "mystical");
    // Changed after the request but before its command runs. If the command read the mood late,
    // the parameter would not be 1.0 and the layers would not be weighed as bright.
    m_mood = 0;
    advance(milliseconds(100));
    const auto theme = m_repository->musics()[0]->playback();
    ASSERT_TRUE(selected(theme));
    EXPECT_EQ(KESASIM(kesasim_playback_adaptive)(theme->handle()), 0);
    // Mood and intensity of the moment of the request.
    EXPECT_FLOAT_EQ(parameter(theme, "situation"), 0.375f);
    EXPECT_FLOAT_EQ(parameter(theme, "win_lose"), 0.5f);
    EXPECT_FLOAT_EQ(parameter(theme, "mood"), 1.0f);
    EXPECT_FLOAT_EQ(parameter(theme, "intensity"), 0.25f);
    // Bright weighs the layers 0.2 and 1.0, scaled so that their squares add up to 1: 0.2 /
    // sqrt(0.04 + 1) = 0.196 and 1 / sqrt(1.04) = 0.981.
    const std::vector<float> bright = layerVolumes(theme);
    EXPECT_NEAR(bright[0], 0.196f, 1e-3f);
    EXPECT_NEAR(bright[1], 0.981f, 1e-3f);
    EXPECT_EQ(music.playbackForMusicBySituation(music::situation("mystical")), theme);

    request(3, "combat", /*combat=*/true);
    advance(milliseconds(100));
    const auto fanfare = m_repository->musics()[1]->playback();
    ASSERT_TRUE(selected(fanfare));
    EXPECT_EQ(KESASIM(kesasim_playback_adaptive)(fanfare->handle()), 1);
    EXPECT_FALSE(selected(theme)) << "the engine moved over from the theme";
    EXPECT_EQ(music.playbackForMusicByLocal(kForestButton), fanfare);
    // The theme is no longer selected but stays the music of its own situation, while the button
    // already answers with the fanfare.
    EXPECT_EQ(music.playbackForMusicBySituation(music::situation("mystical")), theme);
    EXPECT_EQ(m_cubit->state().musicForSituation(music::situation("combat")), m_repository->musics()[1]);
    EXPECT_EQ(m_cubit->state().musicForSituation(music::situation("mystical")), m_repository->musics()[0]);
}

TEST_F(MusicPipeline, PauseAndPlayDuringAPageLoadNeverLetTwoRunsSelect)
{
    auto& music = service();
    request(1);
    advance(milliseconds(100));
    ASSERT_EQ(loadedCodes(), QStringList { "MUS-CHASE" });

    // The theme's page is loading when playback is paused and started again, and the chase asked
    // for anew (its page is loaded already, so its command would select at once).
    request(0);
    // The engine reports nothing here, so the theme's command has made its entry but cannot
    // finish.
    advanceProgramOnly(milliseconds(50));
    ASSERT_EQ(loadedCodes(), (QStringList { "MUS-CHASE", "MUS-THEME" }));
    ASSERT_TRUE(m_pipeline->isRunning());
    // Stopping and starting does not end the command under way. The restarted pipeline has to wait
    // for it, or the chase could be selected while the theme's load is still open.
    music.stopPipeline();
    music.startPipeline();
    request(1);
    advanceProgramOnly(milliseconds(100));
    EXPECT_EQ(loadedCodes().size(), 2) << "no run while the theme's command is still under way";

    // Now the engine reports again. Small steps are needed because an overlap of two selections
    // could be over by the end of one long advance.
    for (int step = 0; step < 10; ++step) {
        advance(milliseconds(20));
        EXPECT_LE(selectedCount(), 1) << "at " << step * 20 << " ms";
    }
    // The chase appears twice because a new request makes a new entry, even for a page that is
    // already loaded.
    ASSERT_EQ(loadedCodes(), (QStringList { "MUS-CHASE", "MUS-THEME", "MUS-CHASE" }));
    const auto last = m_repository->musics().last();
    EXPECT_TRUE(selected(last->playback())) << "the newest request plays";
    EXPECT_FALSE(selected(m_repository->musics()[1]->playback()));
    EXPECT_EQ(m_cubit->state().musicForSituation(music::situation("relaxed")), last);
}

TEST_F(MusicPipeline, AFailedCommandIsReportedAndTheNextOneRuns)
{
    tests::TestExceptionHandler handler;
    service();
    request(QStringLiteral("LOC-BROKEN"));
    advance(milliseconds(100));
    // Searches for part of a line, unlike the exact matches for an unknown code, and prints the
    // whole log if nothing is found.
    EXPECT_FALSE(m_log->lines().filter(QStringLiteral("AssetInvalidException: ")).isEmpty())
        << m_log->lines().join('\n').toStdString();
    // A failure has to end the run as well; if it still counted as running, the next request would
    // never get its turn.
    EXPECT_FALSE(m_pipeline->isRunning());
    request(2);
    advance(milliseconds(100));
    EXPECT_TRUE(selected(m_repository->musics().last()->playback()));
}

} // namespace
} // namespace sonorell::testing
