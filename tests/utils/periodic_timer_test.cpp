// The periodic timer on virtual time: its ticks, replacing and cancelling it (also from inside a
// tick), the refused intervals and the configuration's fallback.
#include "support/log_capture.h"
#include "support/raised.h"
#include "support/virtual_timers.h"
#include "utils/time/periodic_timer.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <memory>
#include <vector>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace std::chrono_literals;

namespace {

// Virtual time starts at 1000 ms, so expected ticks are clock readings rather than elapsed times.
// The timers member has to stay ahead of timer, which is built from it and must be destroyed
// first.
struct PeriodicTimerTest : ::testing::Test {
    tests::VirtualTimers timers { 1000ms };
    PeriodicTimer timer { timers };
    std::vector<std::chrono::milliseconds> ticks;

    std::function<void()> record()
    {
        return [this] { ticks.push_back(timers.now()); };
    }
};

TEST_F(PeriodicTimerTest, TicksEveryIntervalUntilCancelled)
{
    EXPECT_FALSE(timer.isActive());
    timer.start(50ms, record());
    EXPECT_TRUE(timer.isActive());
    timers.advance(49ms);
    EXPECT_TRUE(ticks.empty());
    // The clock now stands at 1000 + 49 + 111 = 1160 ms: the ticks at 1050, 1100 and 1150 have
    // passed and the next would be due at 1200.
    timers.advance(111ms);
    EXPECT_EQ(ticks, (std::vector { 1050ms, 1100ms, 1150ms }));

    timer.cancel();
    EXPECT_FALSE(timer.isActive());
    timers.advance(500ms);
    EXPECT_EQ(ticks.size(), 3u);
    timer.cancel(); // cancelling an idle timer is harmless
}

TEST_F(PeriodicTimerTest, StartReplacesARunningTimer)
{
    int oldTicks = 0;
    timer.start(50ms, [&] { ++oldTicks; });
    timers.advance(70ms);
    // The old timer ticked once, at 1050. The new interval counts from the restart at 1070, which
    // gives 1170 and 1270, and the old tick due at 1100 must not come.
    timer.start(100ms, record());
    timers.advance(250ms);
    EXPECT_EQ(oldTicks, 1);
    EXPECT_EQ(ticks, (std::vector { 1170ms, 1270ms }));
}

TEST_F(PeriodicTimerTest, ATickMayCancelOrRestartItsTimer)
{
    timer.start(50ms, [&] {
        ticks.push_back(timers.now());
        if (ticks.size() == 2) {
            timer.cancel();
        }
    });
    timers.advance(500ms);
    EXPECT_EQ(ticks, (std::vector { 1050ms, 1100ms }));
    EXPECT_FALSE(timer.isActive());

    // The clock stands at 1500 ms from here on.
    ticks.clear();
    timer.start(10ms, [&] {
        ticks.push_back(timers.now());
        // The first tick, at 1510, replaces its own timer. The new interval runs from that moment,
        // so ticks follow at 1610 and 1710; the next, at 1810, lies past the end at 1800.
        timer.start(100ms, record());
    });
    timers.advance(300ms);
    EXPECT_EQ(ticks, (std::vector { 1510ms, 1610ms, 1710ms }));
}

TEST_F(PeriodicTimerTest, ATimerDestroyedByItsOwnTickStopsThere)
{
    auto owned = std::make_unique<PeriodicTimer>(timers);
    owned->start(50ms, [&] {
        ticks.push_back(timers.now());
        // Destroys the timer while its callback is still running, so nothing after this line may
        // use it.
        owned.reset();
    });
    timers.advance(500ms);
    EXPECT_EQ(ticks, (std::vector { 1050ms }));
}

TEST_F(PeriodicTimerTest, RefusesAnIntervalOfZeroOrLessAndKeepsARunningTimer)
{
    timer.start(50ms, record());
    for (const auto interval : { 0ms, -50ms }) {
        EXPECT_EQ(tests::raisedText([&] { timer.start(interval, record()); }),
            QStringLiteral("Invalid argument(s): a periodic timer's interval must be above 0 ms, not ")
                + QString::number(interval.count()) + QStringLiteral(" ms"));
    }
    // A refused start must leave the earlier timer as it was, with its callback and its tick due
    // at 1050.
    EXPECT_TRUE(timer.isActive());
    timers.advance(50ms);
    EXPECT_EQ(ticks.size(), 1u);
}

TEST(PeriodicTimerRealTime, TicksOnTheEventLoopAndStopsFromInsideATick)
{
    PeriodicTimer timer;
    int ticks = 0;
    QEventLoop loop;
    timer.start(5ms, [&] {
        if (++ticks == 3) {
            timer.cancel();
            loop.quit();
        }
    });
    QTimer::singleShot(10s, &loop, &QEventLoop::quit); // only so that a fault cannot hang the run
    loop.exec();
    QElapsedTimer afterwards;
    afterwards.start();
    // Thirty milliseconds hold several intervals of 5 ms, enough for a timer that was not really
    // cancelled to push the count above three.
    while (afterwards.elapsed() < 30) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(timer.isActive());
}

TEST(PeriodicTimerInterval, AConfiguredIntervalOfZeroOrLessFallsBackToTheFieldsDefaultWithAWarning)
{
    tests::InitialisedLogCapture log;
    // An interval above 0 is returned as it is, without a warning.
    EXPECT_EQ(PeriodicTimer::configuredInterval(20ms, 50ms, QStringLiteral("smoothing.interval")), 20ms);
    EXPECT_TRUE(log.messages().isEmpty());
    // The field's name is used in the warning, and the default comes from the caller, so two
    // fields can fall back to different values.
    EXPECT_EQ(PeriodicTimer::configuredInterval(0ms, 50ms, QStringLiteral("smoothing.interval")), 50ms);
    EXPECT_EQ(PeriodicTimer::configuredInterval(-5ms, 500ms, QStringLiteral("stackVolume.interval")), 500ms);
    EXPECT_EQ(log.messages(),
        (QStringList {
            QStringLiteral("[Config] The configured interval smoothing.interval of 0 ms is not above 0; "
                           "using its default of 50 ms"),
            QStringLiteral("[Config] The configured interval stackVolume.interval of -5 ms is not "
                           "above 0; using its default of 500 ms") }));
}

} // namespace
