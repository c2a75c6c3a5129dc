// The music playback service on the stand-in: requests without music or location, parameter
// pushes, layer smoothing after a mood change, clearing, and letting go of the pipeline on a pause.
#include "music_playback_fixture.h"

#include "common/models/app_playback_config/app_playback_config.h"

#include <gmock/gmock.h>

namespace sonorell::testing {
namespace {

using std::chrono::milliseconds;

// Checks the service's own calls against music that really plays. The tests start from the theme,
// selected through a request and an advance, and then push parameters, smooth layers, clear or
// pause. Parameter pushes are read back without moving time, whereas smoothing and queued requests
// need an advance to show their effect. Clearing and pausing both empty the pipeline and stop its
// timer, but only clearing also forgets which music belongs to a button.
class MusicService : public MusicPlaybackFixture {
protected:
    // Plays the theme and gives its playback.
    std::shared_ptr<KesaPagePlayback> playTheme()
    {
        request(0);
        advance(milliseconds(100));
        const auto playback = m_repository->musics().last()->playback();
        // An EXPECT because the fatal ASSERT macros can only be used in functions that return
        // void.
        EXPECT_TRUE(selected(playback));
        return playback;
    }
};

TEST_F(MusicService, WithoutCodeTheSituationHasNoMusicAndWithoutLocationNothingHappens)
{
    auto& music = service();
    const auto theme = playTheme();
    const auto& relaxed = music::situation("relaxed");
    ASSERT_NE(m_cubit->state().musicForSituation(relaxed), nullptr);

    // No code takes the music away from the situation's published state at once, without a
    // command, and the playback itself goes on.
    music.trySelectMusic(m_target, m_forest, 1, std::nullopt, relaxed, 0.5);
    EXPECT_EQ(m_cubit->state().musicForSituation(relaxed), nullptr);
    music.trySelectMusic(m_target, nullptr, 1, music::kCodes[1], relaxed, 0.5);
    EXPECT_TRUE(
        musicSelectionLines().contains(QStringLiteral("A I: [MusicSelection] trySelectMusic local == null")));
    EXPECT_EQ(m_pipeline->pendingCount(), 0);
    // Gives a wrongly queued command the time to run, so that the checks below would see it.
    advance(milliseconds(100));
    EXPECT_TRUE(selected(theme)) << "the music that plays is left alone";
    EXPECT_EQ(loadedCodes().size(), 1);
}

TEST_F(MusicService, ParameterPushesReachThePlayingMusic)
{
    auto& music = service();
    const auto theme = playTheme();

    struct Case {
        double mood;
        float expected;
    };
    // Halves round away from zero; indexes outside the slider's give the neutral value.
    for (const Case& c : { Case { 1.5, 1.0f }, Case { 0.4, 0.0f }, Case { 0.5, 0.5f }, Case { 2.5, 0.5f } }) {
        music.sendMood(c.mood);
        EXPECT_FLOAT_EQ(parameter(theme, "mood"), c.expected) << c.mood;
    }
    music.sendIntensity(0.8);
    music.sendGlobalIntensity(0.3);
    EXPECT_FLOAT_EQ(parameter(theme, "intensity"), 0.8f);
    EXPECT_FLOAT_EQ(parameter(theme, "ga_intensity"), 0.3f);
    // An index of 3 is within this parameter's range, although the mood treats it as outside.
    music.setWinLoseParameterValue(3);
    EXPECT_FLOAT_EQ(parameter(theme, "win_lose"), 1.0f);
    // Still the value of the last mood case, so the other pushes left it alone.
    EXPECT_FLOAT_EQ(parameter(theme, "mood"), 0.5f);
}

TEST_F(MusicService, AMoodChangeMovesTheLayersOverTheWindowWhileTheParameterChangesAtOnce)
{
    auto& music = service();
    const auto theme = playTheme();
    // Neutral weighs both layers alike, bright favours the second (see musicLayers).
    const float neutral = 1.0f / std::sqrt(2.0f);
    const std::vector<float> bright { 0.196116f, 0.980581f };

    // Starts from mood 1, the fixture's mood at the time of the theme's request, so the first step
    // sets out from the volumes already playing.
    music.smoothIntensityAndMood(1, 2, m_target, AppPlaybackSmoothingConfig::defaults(), 0.5, 0.5);
    music.setWinLoseParameterValue(2);
    music.sendMood(2);
    EXPECT_FLOAT_EQ(parameter(theme, "mood"), 1.0f);

    // Counted from here because selecting the theme may have set layer volumes already.
    const int before = KESASIM(kesasim_call_count)("KesaChannelStrip_SetLayerVolume");
    advance(milliseconds(50));
    EXPECT_EQ(KESASIM(kesasim_call_count)("KesaChannelStrip_SetLayerVolume") - before, 2) << "one step";
    // One of 40 equal steps: the first layer goes from 0.7071 to about 0.6943, the second from
    // 0.7071 to about 0.7139.
    EXPECT_THAT(layerVolumes(theme),
        ::testing::ElementsAre(::testing::FloatNear(neutral + (bright[0] - neutral) / 40, 1e-5f),
            ::testing::FloatNear(neutral + (bright[1] - neutral) / 40, 1e-5f)));
    // Makes 1000 ms in all, 20 of the 40 steps, hence the midpoint between neutral and bright.
    advance(milliseconds(950));
    EXPECT_THAT(layerVolumes(theme),
        ::testing::ElementsAre(::testing::FloatNear((neutral + bright[0]) / 2, 1e-5f),
            ::testing::FloatNear((neutral + bright[1]) / 2, 1e-5f)));
    advance(milliseconds(1000));
    EXPECT_THAT(layerVolumes(theme),
        ::testing::ElementsAre(
            ::testing::FloatNear(bright[0], 1e-5f), ::testing::FloatNear(bright[1], 1e-5f)));
    // Two layers set in each of 40 steps make 80 calls.
    EXPECT_EQ(KESASIM(kesasim_call_count)("KesaChannelStrip_SetLayerVolume") - before, 80)
        << "40 steps of 50 ms";
    advance(milliseconds(500));
    EXPECT_EQ(KESASIM(kesasim_call_count)("KesaChannelStrip_SetLayerVolume") - before, 80)
        << "the window ended";
}

TEST_F(MusicService, ClearForgetsEveryButtonAndStopsThePipeline)
{
    auto& music = service();
    const auto theme = playTheme();
    ASSERT_EQ(music.playbackForMusicByLocal(kForestButton), theme);
    // Left waiting on purpose: no time passes before the clear, so it has to be dropped from the
    // queue.
    request(1);

    music.clear();
    // Goes from -1 to 7, so a negative button has to answer with null too.
    for (int button = -1; button < 8; ++button) {
        EXPECT_EQ(music.playbackForMusicByLocal(button), nullptr) << button;
    }
    EXPECT_EQ(music.playbackForMusicBySituation(music::situation("relaxed")), nullptr);
    EXPECT_EQ(m_pipeline->pendingCount(), 0);
    EXPECT_EQ(m_pipeline->activeCount(), 0);
    EXPECT_FALSE(m_pipeline->isTimerActive());
    advance(milliseconds(200));
    EXPECT_EQ(loadedCodes().size(), 1) << "the waiting request was dropped";

    // Clearing stopped the timer, so without this start the next request would stay in the queue.
    music.startPipeline();
    request(2);
    advance(milliseconds(100));
    EXPECT_TRUE(selected(m_repository->musics().last()->playback()));
}

TEST_F(MusicService, PausingThePipelineForgetsItsCommandsButLeavesThePlayingMusicToTheCaller)
{
    auto& music = service();
    const auto theme = playTheme();
    // The fanfare's page is loading and the chase waits when the pause comes.
    request(3, "combat", /*combat=*/true);
    // Only the program's time moves, which keeps the fanfare's page loading when the pause comes.
    advanceProgramOnly(milliseconds(50));
    ASSERT_TRUE(m_pipeline->isRunning());
    request(1);

    music.pausePipeline();
    EXPECT_EQ(m_pipeline->pendingCount(), 0);
    EXPECT_EQ(m_pipeline->activeCount(), 0);
    EXPECT_FALSE(m_pipeline->isTimerActive());
    // Moves the engine as well, so the page load can finish after the pause; even then it must not
    // lead to a playback.
    advance(milliseconds(300));
    EXPECT_TRUE(selected(theme)) << "not cut: the caller fades it";
    EXPECT_EQ(loadedCodes(), (QStringList { "MUS-THEME", "MUS-FANFARE" })) << "the chase was dropped";
    EXPECT_TRUE(m_repository->musics().last()->playbacks().isEmpty())
        << "the fanfare was let go while loading: no playback";
    // The fanfare was never selected, so the button still belongs to the theme, whereas a clear
    // would have forgotten it.
    EXPECT_EQ(music.playbackForMusicByLocal(kForestButton), theme);
}

} // namespace
} // namespace sonorell::testing
