/*
 * Checks that microseconds become milliseconds by rounding towards the past, that the system clock
 * reports UTC, and that virtual timers move the clock they also serve as.
 */
#include "support/virtual_timers.h"
#include "utils/time/clock.h"

#include <QDateTime>

#include <vector>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace std::chrono_literals;

TEST(Clock, MillisecondsAreTheMicrosecondsRoundedDown)
{
    // The negative cases tell rounding down from plain integer division, which would turn -1 µs
    // into 0 and -1001 µs into -1 ms.
    const std::vector<std::pair<std::chrono::microseconds, std::chrono::milliseconds>> cases = {
        { 0us, 0ms },
        { 999us, 0ms },
        { 1000us, 1ms },
        { 1'700'000'000'123'999us, 1'700'000'000'123ms },
        { -1us, -1ms },
        { -1000us, -1ms },
        { -1001us, -2ms },
    };
    for (const auto& [micro, milli] : cases) {
        EXPECT_EQ(SystemClock::fromMicroseconds(micro), milli) << micro.count();
    }
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const QDateTime now = systemClock()->nowUtc();
    EXPECT_EQ(now.timeSpec(), Qt::UTC);
    EXPECT_GE(now.toMSecsSinceEpoch(), before);
}

TEST(Clock, VirtualTimersMoveTheClockWithTheirTimers)
{
    tests::VirtualTimers timers(1'700'000'000'000ms);
    const IClock& clock = timers;
    std::vector<std::chrono::milliseconds> firedAt;
    const auto handle = timers.schedule(50ms, [&] { firedAt.push_back(clock.now()); });
    // One step passes the timer's due time, yet the callback must read 50 ms, when it was due, and
    // not 120 ms, where the step ends.
    timers.advance(120ms);
    EXPECT_EQ(firedAt, std::vector<std::chrono::milliseconds> { 1'700'000'000'050ms });
    EXPECT_EQ(clock.now(), 1'700'000'000'120ms);
    EXPECT_EQ(clock.nowUtc(), QDateTime::fromMSecsSinceEpoch(1'700'000'000'120, Qt::UTC));
}
