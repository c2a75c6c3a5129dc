// Moving the layer levels of page playbacks on the stand-in over one shared window, with the
// program's timers and the engine's clock on one virtual time; levels are read back from the engine.
#include "soundboard_stack_fixture.h"
#include "support/engine_time.h"

#include "engine_binding/playback/wait_for_playback_state.h"
#include "features/soundboard/utils/playback_levels_smoother.h"

#include <vector>

#include <gmock/gmock.h>

namespace sonorell::testing {
namespace {

using namespace std::chrono_literals;

class PlaybackLevelsSmootherTest : public SoundboardStackFixture {
protected:
    void SetUp() override
    {
        SoundboardStackFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        m_relaxed = playbackOf(m_stack, kRelaxed);
        m_rain = playbackOf(m_stack, kRain);
    }

    // The initial levels, counting how often they are asked for.
    PlaybackLevelsSmoother::InitialLevels initial(QList<double> levels)
    {
        // The levels are copied into the function, but the counter belongs to the fixture, so the
        // function must not be called after the test has ended.
        return [this, levels] {
            ++m_initialCalls;
            return levels;
        };
    }

    static std::vector<float> levels(const KesaPlayback& playback, int count)
    {
        // The engine fills the buffer through a raw pointer, so it has to have its full size
        // beforehand.
        std::vector<float> volumes(static_cast<std::size_t>(count));
        KESASIM(kesasim_playback_layer_volumes)(playback.handle(), volumes.data(), count);
        return volumes;
    }

    // The count covers all playbacks since the engine's count began, so the tests compare
    // differences from a value taken earlier.
    static int layerWrites() { return calls("KesaChannelStrip_SetLayerVolume"); }

    void advance(std::chrono::milliseconds elapsed) { advanceEngineAndTimers(*m_timers, elapsed); }

    std::shared_ptr<tests::VirtualTimers> m_timers
        = std::make_shared<tests::VirtualTimers>(1'700'000'000'000ms);
    // The smoother gets the same object as timers and as clock, so its ticks and the elapsed time
    // it measures agree. It is declared after m_timers, which its initialiser uses.
    PlaybackLevelsSmoother m_smoother { m_timers, *m_timers };
    std::shared_ptr<KesaPagePlayback> m_relaxed;
    std::shared_ptr<KesaPagePlayback> m_rain;
    int m_initialCalls = 0;
};

// The engine keeps levels as 32-bit floats.
auto levelsAre(const std::vector<double>& expected)
{
    // Pointwise also fails when the lengths differ. The expected values are narrowed to float
    // first, so both sides carry the same rounding.
    return ::testing::Pointwise(
        ::testing::FloatNear(1e-6f), std::vector<float>(expected.begin(), expected.end()));
}

TEST_F(PlaybackLevelsSmootherTest, AWindowMovesEachPlaybackFromItsStartToItsTargetLevelsWithOneTimer)
{
    // The slot without a layer is written as -1.0, which the engine refuses and keeps its level.
    m_smoother.resetSmoothee(m_relaxed, { 1.0, -1.0, 0.6 }, initial({ 0.0, -1.0, 0.2 }));
    m_smoother.resetSmoothee(m_rain, { 0.0, 0.5 }, initial({ 1.0, 1.0 }));
    EXPECT_EQ(m_initialCalls, 2);
    // Both playbacks share this window of four ticks. A tick writes three slots for one and two
    // for the other, so 5 writes, or 20 by the end.
    m_smoother.scheduleTimer(1000ms, 250ms);
    const int writes = layerWrites();

    advance(250ms);
    EXPECT_EQ(layerWrites() - writes, 5) << "every slot of every playback at each tick";
    // After a quarter of the window 0.0 to 1.0 stands at 0.25, and 0.2 to 0.6 at 0.3. The middle
    // slot keeps the engine's 1.0, as its write is refused.
    EXPECT_THAT(levels(*m_relaxed, 3), levelsAre({ 0.25, 1.0, 0.3 }));
    // Only two slots were given for this playback, so its third is never written and stays at 1.0.
    EXPECT_THAT(levels(*m_rain, 3), levelsAre({ 0.75, 0.875, 1.0 }));

    advance(750ms);
    EXPECT_EQ(layerWrites() - writes, 20);
    EXPECT_THAT(levels(*m_relaxed, 3), levelsAre({ 1.0, 1.0, 0.6 }));
    EXPECT_THAT(levels(*m_rain, 3), levelsAre({ 0.0, 0.5, 1.0 }));
    EXPECT_FALSE(m_smoother.isTimerActive());
    // Another whole window's time passes without a write, which shows that the timer has really
    // ended.
    advance(1000ms);
    EXPECT_EQ(layerWrites() - writes, 20);

    // The window's end emptied the map: the playback is new to the smoother again.
    m_smoother.resetSmoothee(m_relaxed, { 0.0, -1.0, 0.0 }, initial({ 1.0, -1.0, 0.6 }));
    EXPECT_EQ(m_initialCalls, 3);
}

TEST_F(PlaybackLevelsSmootherTest, NewTargetsRestartFromTheLevelsWrittenLastInANewWindowAtTheRunningInterval)
{
    m_smoother.resetSmoothee(m_relaxed, { 1.0, 1.0, 1.0 }, initial({ 0.0, 0.0, 0.0 }));
    m_smoother.scheduleTimer(1000ms, 250ms);
    advance(500ms);
    ASSERT_THAT(levels(*m_relaxed, 3), levelsAre({ 0.5, 0.5, 0.5 }));

    // The initial levels of 9.0 are far out of range, so any use of them would show in the next
    // comparison.
    m_smoother.resetSmoothee(m_relaxed, { 0.0, 0.0, 1.0 }, initial({ 9.0, 9.0, 9.0 }));
    EXPECT_EQ(m_initialCalls, 1) << "a known playback's initial levels are not asked for";
    // The window starts anew, but the running timer keeps its 250 ms. At 100 ms it would have
    // ticked twice within the next 200 ms.
    m_smoother.scheduleTimer(1000ms, 100ms);
    advance(200ms);
    EXPECT_THAT(levels(*m_relaxed, 3), levelsAre({ 0.5, 0.5, 0.5 })) << "no tick at the new interval";
    advance(50ms);
    // A quarter of the new window has passed, counted from the level 0.5: towards 0.0 this gives
    // 0.375, towards 1.0 it gives 0.625.
    EXPECT_THAT(levels(*m_relaxed, 3), levelsAre({ 0.375, 0.375, 0.625 }));
    advance(750ms);
    EXPECT_THAT(levels(*m_relaxed, 3), levelsAre({ 0.0, 0.0, 1.0 }));
    EXPECT_FALSE(m_smoother.isTimerActive());
}

TEST_F(PlaybackLevelsSmootherTest, CancellingKeepsTheSmootheesForTheNextWindow)
{
    m_smoother.resetSmoothee(m_relaxed, { 1.0, 1.0, 1.0 }, initial({ 0.0, 0.0, 0.0 }));
    m_smoother.scheduleTimer(1000ms, 250ms);
    advance(250ms);
    m_smoother.cancelTimer();
    EXPECT_FALSE(m_smoother.isTimerActive());
    // The wait is longer than the cancelled window, so a tick that had survived would have changed
    // the levels.
    advance(2000ms);
    EXPECT_THAT(levels(*m_relaxed, 3), levelsAre({ 0.25, 0.25, 0.25 }));

    m_smoother.resetSmoothee(m_relaxed, { 1.0, 1.0, 1.0 }, initial({ 0.0, 0.0, 0.0 }));
    EXPECT_EQ(m_initialCalls, 1);
    m_smoother.scheduleTimer(1000ms, 250ms);
    advance(250ms);
    // The new window starts from the 0.25 written last: 0.25 plus a quarter of the remaining 0.75
    // is 0.4375. Starting again from 0.0 would give 0.25.
    EXPECT_THAT(levels(*m_relaxed, 3), levelsAre({ 0.4375, 0.4375, 0.4375 }));
}

TEST_F(PlaybackLevelsSmootherTest, APlaybackDestroyedDuringTheWindowGetsNoMoreLevelsWhileTheOthersGoOn)
{
    m_relaxed->selectInstant(0, { 1.0, 1.0, 1.0 });
    m_rain->selectInstant(0, {});
    m_smoother.resetSmoothee(m_relaxed, { 0.0, 0.0, 0.0 }, initial({ 1.0, 1.0, 1.0 }));
    m_smoother.resetSmoothee(m_rain, { 0.0, 0.0, 0.0 }, initial({ 1.0, 1.0, 1.0 }));
    m_smoother.scheduleTimer(2000ms, 50ms);
    advance(500ms);

    // The owner's destroy watch, as the selection code keeps it.
    m_relaxed->unSelectInstant(100);
    // The playback is passed as a parameter and not captured, because a coroutine keeps its
    // parameters in its own frame, while the temporary lambda and its captures are gone after this
    // statement.
    const auto destroyed = follow([](std::shared_ptr<KesaPagePlayback> playback) -> QCoro::Task<bool> {
        const bool stopped = co_await waitForPlaybackState(*playback, KesaPlaybackState::stopped);
        if (stopped) {
            playback->destroy();
        }
        co_return stopped;
    }(m_relaxed));
    // These 500 ms leave ample time for the deselection begun above to end in a stop and for the
    // watch to destroy the playback, at half of the window.
    advance(500ms);
    ASSERT_TRUE(destroyed->done);
    ASSERT_FALSE(m_relaxed->isValid());

    const int writes = layerWrites();
    advance(1000ms);
    // The remaining 1000 ms hold twenty ticks of 50 ms. Sixty writes in all mean that none was
    // tried on the destroyed playback.
    EXPECT_EQ(layerWrites() - writes, 20 * 3) << "twenty ticks, the remaining playback's three slots each";
    EXPECT_THAT(levels(*m_rain, 3), levelsAre({ 0.0, 0.0, 0.0 }));
    EXPECT_FALSE(m_smoother.isTimerActive());
}

TEST_F(PlaybackLevelsSmootherTest, AWindowOfLengthZeroEndsAtTheFirstTick)
{
    m_smoother.resetSmoothee(m_relaxed, { 0.3, 0.6, 0.9 }, initial({ 1.0, 1.0, 1.0 }));
    // With no length there is no fraction to work out, so the first tick writes the targets
    // themselves and the timer ends. The long wait below would reveal a second tick.
    m_smoother.scheduleTimer(0ms, 50ms);
    const int writes = layerWrites();
    advance(1000ms);
    EXPECT_EQ(layerWrites() - writes, 3);
    EXPECT_THAT(levels(*m_relaxed, 3), levelsAre({ 0.3, 0.6, 0.9 }));
}

TEST_F(PlaybackLevelsSmootherTest, NewTargetsOfAnotherLengthTakeOnlyTheIndexesBothListsHave)
{
    // A playback that still fades out gets the levels computed for the page of the new situation.
    m_smoother.resetSmoothee(m_relaxed, { 1.0, 1.0, 1.0 }, initial({ 1.0, 1.0, 1.0 }));
    // Eight targets meet a playback known with three slots: the first three replace its targets
    // and the other five are dropped. The empty initial levels are not needed for a known
    // playback.
    m_smoother.resetSmoothee(m_relaxed, { 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8 }, initial({}));
    m_smoother.scheduleTimer(0ms, 50ms);
    const int writes = layerWrites();
    advance(50ms);
    EXPECT_EQ(layerWrites() - writes, 3);
    EXPECT_THAT(levels(*m_relaxed, 3), levelsAre({ 0.1, 0.2, 0.3 }));

    // A shorter list leaves the other slots' targets as they were.
    m_smoother.resetSmoothee(m_relaxed, { 0.0, 0.0, 0.0 }, initial({ 1.0, 1.0, 1.0 }));
    // Only slot 0 gets a new target, 0.5. Slots 1 and 2 keep the 0.0 from the call before.
    m_smoother.resetSmoothee(m_relaxed, { 0.5 }, initial({}));
    m_smoother.scheduleTimer(0ms, 50ms);
    advance(50ms);
    EXPECT_THAT(levels(*m_relaxed, 3), levelsAre({ 0.5, 0.0, 0.0 }));
}

} // namespace
} // namespace sonorell::testing
