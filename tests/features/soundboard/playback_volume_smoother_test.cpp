// Moving one volume on virtual time: every tick closes the fraction of the remaining distance that
// the move's time has run, from the value handed out last.
#include "features/soundboard/utils/playback_volume_smoother.h"
#include "support/raised.h"
#include "support/virtual_timers.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace sonorell {
namespace {

using namespace std::chrono_literals;

class PlaybackVolumeSmootherTest : public ::testing::Test {
protected:
    std::function<void(double)> record()
    {
        return [this](double value) { values.push_back(value); };
    }

    // Declared before the smoother, whose initializer reads it.
    std::shared_ptr<tests::VirtualTimers> timers
        = std::make_shared<tests::VirtualTimers>(1'700'000'000'000ms);
    // The same timers object goes in twice, as the shared pointer and by reference, so ticks and
    // elapsed time come from one virtual clock.
    PlaybackVolumeSmoother smoother { 500ms, timers, *timers };
    std::vector<double> values;
};

TEST_F(PlaybackVolumeSmootherTest, AMoveClosesTheRunFractionOfTheRemainingDistanceEachTick)
{
    // With a tick each 500 ms of 2000 ms the run fractions are 0.25, 0.5, 0.75 and 1: 0 + 0.25 * 1
    // = 0.25, then 0.25 + 0.5 * 0.75 = 0.625, then 0.625 + 0.75 * 0.375 = 0.90625. The last
    // fraction closes the whole distance, so the end value is hit exactly.
    smoother.call(record(), 0.0, 1.0, 2000ms);
    timers->advance(1999ms);
    EXPECT_EQ(values, (std::vector { 0.25, 0.625, 0.90625 }));
    timers->advance(1ms);
    EXPECT_EQ(values, (std::vector { 0.25, 0.625, 0.90625, 1.0 }));
    timers->advance(5000ms);
    EXPECT_EQ(values.size(), 4u) << "the move ended at its end time";
}

TEST_F(PlaybackVolumeSmootherTest, ANewMoveGoesOnFromTheValueReached)
{
    smoother.call(record(), 0.0, 1.0, 2000ms);
    timers->advance(1000ms);
    // Its startValue only counts before any value was handed out.
    smoother.call(record(), 0.9, 0.0, 2000ms);
    timers->advance(500ms);
    EXPECT_EQ(values, (std::vector { 0.25, 0.625, 0.625 - 0.625 * 0.25 }));
    timers->advance(5000ms);
    // Three values so far plus the ticks at 1000, 1500 and 2000 ms of the second move; a first
    // move still running would add more.
    EXPECT_EQ(values.size(), 6u) << "the first move was replaced";
    EXPECT_EQ(values.back(), 0.0);

    // The value outlives the end of a move.
    smoother.call(record(), 0.0, 0.5, 1000ms);
    timers->advance(500ms);
    EXPECT_EQ(values.back(), 0.25);
}

TEST_F(PlaybackVolumeSmootherTest, ResetStopsTheMoveAndForgetsTheValue)
{
    smoother.call(record(), 0.0, 1.0, 2000ms);
    timers->advance(500ms);
    smoother.reset();
    timers->advance(5000ms);
    EXPECT_EQ(values, std::vector { 0.25 });

    smoother.call(record(), 0.5, 1.0, 1000ms);
    timers->advance(500ms);
    // Half of the way from 0.5 to 1.0; going on from the old 0.25 would give 0.625.
    EXPECT_EQ(values.back(), 0.75) << "from startValue again";
}

TEST_F(PlaybackVolumeSmootherTest, AMoveOfLengthZeroReachesItsEndAtTheFirstTick)
{
    smoother.call(record(), 0.2, 0.8, 0ms);
    timers->advance(5000ms);
    // One value although 5000 ms hold ten ticks: the move ends with the first, and the start value
    // 0.2 is not handed out.
    EXPECT_EQ(values, std::vector { 0.8 });
}

TEST(PlaybackVolumeSmootherInterval, AnIntervalOfZeroOrLessIsRefused)
{
    const auto timers = std::make_shared<tests::VirtualTimers>();
    EXPECT_EQ(tests::raisedText([&] { PlaybackVolumeSmoother(0ms, timers, *timers); }),
        QStringLiteral("Invalid argument(s): a periodic timer's interval must be above 0 ms, not 0 ms"));
}

} // namespace
} // namespace sonorell
