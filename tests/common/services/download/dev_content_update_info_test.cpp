// The developer progress log of a content update, on virtual time.
#include "common/services/download/dev_content_update_info.h"
#include "common/utils/task_utils.h"
#include "support/qt_printers.h"
#include "support/virtual_timers.h"

#include <QDateTime>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace sonorell {
namespace {

using namespace std::chrono_literals;

TEST(DevContentUpdateInfo, WritesWholeSecondsAndLeftPaddedMilliseconds)
{
    // Milliseconds are cut off, not rounded into the next second: 1999 ms stays "01,999". Seconds
    // don't roll over into minutes, so 123'456 ms is "123,456".
    const std::vector<std::pair<std::chrono::milliseconds, QString>> cases = {
        { 0ms, QStringLiteral("00,000") },
        { 5ms, QStringLiteral("00,005") },
        { 45ms, QStringLiteral("00,045") },
        { 999ms, QStringLiteral("00,999") },
        { 1500ms, QStringLiteral("01,500") },
        { 1999ms, QStringLiteral("01,999") },
        { 59'999ms, QStringLiteral("59,999") },
        { 123'456ms, QStringLiteral("123,456") },
    };
    for (const auto& [elapsed, text] : cases) {
        EXPECT_EQ(DevContentUpdateInfo::formatElapsed(elapsed), text) << elapsed.count();
    }
}

TEST(DevContentUpdateInfo, CountsFromTheLastStartAndNotifiesEveryChange)
{
    // 14:03:07 local time, whatever the machine's time zone.
    const QDateTime started(QDate(2024, 5, 1), QTime(14, 3, 7, 250));
    // The clock starts at the epoch milliseconds of the local time above, so the start time can be
    // compared as a fixed text. Three seconds later it stands at 14:03:10.250, written without its
    // milliseconds as 14:03:10.
    auto clock
        = std::make_shared<tests::VirtualTimers>(std::chrono::milliseconds(started.toMSecsSinceEpoch()));
    DevContentUpdateInfo info(clock);
    QSignalSpy changes(&info, &SRIContentUpdateInfo::textChanged);

    info.updateSync(QStringLiteral("before any start"));
    // With no start to count from, the elapsed time is zero.
    EXPECT_EQ(info.text(), QStringLiteral("00,000 : before any start"));

    clock->advance(3s);
    // Drops the line written before it and writes its own first line at 00,000.
    info.start();
    EXPECT_EQ(info.startTime(), QStringLiteral("14:03:10"));
    clock->advance(5ms);
    info.updateSync(QStringLiteral("Find music assets to download ..."));
    // 5 ms + 1495 ms = 1500 ms since the start, hence "01,500": the time counts from the start,
    // not from the previous line.
    clock->advance(1495ms);
    // The awaited form must finish before the text is read.
    waitForTask(info.update(QStringLiteral("Start installing ...")));
    EXPECT_EQ(info.text(),
        QStringLiteral("00,000 : Start time 14:03:10\n"
                       "00,005 : Find music assets to download ...\n"
                       "01,500 : Start installing ..."));
    // One for the first line, one for the clearing start, one per line after it.
    EXPECT_EQ(changes.size(), 5);

    info.clear();
    EXPECT_TRUE(info.text().isEmpty());
    info.clear();
    EXPECT_EQ(changes.size(), 6) << "clearing an empty log changes nothing";
}

} // namespace
} // namespace sonorell
