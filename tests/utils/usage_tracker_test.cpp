/*
 * Checks how usage events travel from the tracker to its registered applications, and how the data
 * classes build their text. One application writes log lines, which the tests capture; a recording
 * one is added to see the calls themselves. The tracker is reached through instance(), so the
 * tests share it, while each test starts its own log capture before it reports.
 */
#include "common/services/usage_tracking/usage_tracker.h"
#include "support/log_capture.h"
#include "support/usage_recorder.h"

#include <gtest/gtest.h>

namespace sonorell::testing {
namespace {

TEST(UsageTracker, WritesAppEventLinesWithAndWithoutData)
{
    tests::LogCapture log;
    log.init(nullptr);
    UsageTracker::instance().report(UsageEvent::AppStart);
    // Mood 0 reads "Dark". The data's text follows the event name after a comma; without data the
    // line ends at the name.
    UsageTracker::instance().report(UsageEvent::LocSitMoodChanged, UsageTrackerDataMoodChanged(0));
    UsageTracker::instance().report(UsageEvent::LocSitSelected,
                                    UsageTrackerLocSitChanged(QStringLiteral("Tavern"), QStringLiteral("Relaxed")));
    UsageTracker::instance().report(UsageEvent::ContentUpdate_Later);

    EXPECT_EQ(log.messagesContaining(QStringLiteral("App event: ")),
              (QStringList{QStringLiteral("[C:UsageLogger] App event: AppStart"),
                           QStringLiteral("[C:UsageLogger] App event: LocSitMoodChanged, Dark"),
                           QStringLiteral("[C:UsageLogger] App event: LocSitSelected, Tavern - Relaxed"),
                           QStringLiteral("[C:UsageLogger] App event: ContentUpdate_Later")}));
}

TEST(UsageTracker, HandsEachEventToEveryApplicationOnceInRegistrationOrder)
{
    tests::LogCapture log;
    log.init(nullptr);
    auto application = std::make_shared<RecordingApplication>();
    UsageTracker::instance().registerApplication(application);
    // The same object is registered twice on purpose: the record below must hold each event once,
    // not twice.
    UsageTracker::instance().registerApplication(application);

    UsageTracker::instance().report(UsageEvent::SceneSelected);
    UsageTracker::instance().report(UsageEvent::LocSitMoodChanged, UsageTrackerDataMoodChanged(2));

    EXPECT_EQ(application->record,
        (QStringList { QStringLiteral("SceneSelected"), QStringLiteral("LocSitMoodChanged|Bright") }));
    // The logger was registered first, so its line is already there when the recorder runs.
    EXPECT_EQ(log.messagesContaining(QStringLiteral("App event: SceneSelected")).size(), 1);
}

TEST(UsageTrackerData, BuildsItsTextAndReportsInvalidInputAsAContractFailure)
{
    tests::LogCapture log;
    log.init(nullptr);
    EXPECT_EQ(UsageTrackerDataMoodChanged(1).text(), QStringLiteral("Medium"));
    const UsageTrackerLocSitChanged locSit(QStringLiteral("Forest"), QStringLiteral("Action"));
    EXPECT_EQ(locSit.text(), QStringLiteral("Forest - Action"));
    EXPECT_EQ(locSit.situation(), QStringLiteral("Action"));
    // No contract failure so far, so the count at the end comes from the invalid inputs alone.
    EXPECT_TRUE(log.messagesContaining(QStringLiteral("Assertion failed")).isEmpty());

    // The values just outside the valid moods 0 to 2. Each gives an empty text and logs a failed
    // assertion, and the program runs on.
    for (const int mood : {-1, 3}) {
        EXPECT_EQ(UsageTrackerDataMoodChanged(mood).text(), QString());
    }
    // An empty first part is reported too, but the text is still built, separator included.
    EXPECT_EQ(UsageTrackerLocSitChanged(QString(), QStringLiteral("Action")).text(), QStringLiteral(" - Action"));
    // Two moods out of range and one empty first part make three.
    EXPECT_EQ(log.messagesContaining(QStringLiteral("Assertion failed")).size(), 3);
}

} // namespace
} // namespace sonorell::testing
