/*
 * Runs the wake lock against a recording screen saver, and against a bus without one or no bus at
 * all. Enabling repeatedly must leave one inhibit, and destroying the lock must end it with the
 * cookie the service gave out. Requests and answers pass through the event loop, so the tests wait
 * before reading the recorded lists.
 */
#include "platform/dbus_test_support.h"
#include "platform/screen_saver_wake_lock.h"
#include "common/utils/task_utils.h"
#include "support/log_capture.h"

#include <QTest>

#include <memory>

#include <gtest/gtest.h>

namespace sonorell::tests {
namespace {

const QString kWarning = QStringLiteral("The display cannot be kept awake");

TEST(ScreenSaverWakeLock, HoldsOneInhibitAndEndsItWithItsCookie)
{
    InitialisedLogCapture log;
    ScreenSaverService screenSaver;
    {
        ScreenSaverWakeLock lock;
        // Two asks at once and one after the answer: still one inhibit.
        startDetached(lock.enable());
        waitForTask(lock.enable());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !screenSaver.inhibits.isEmpty(); }, 5000));
        waitForTask(lock.enable());
        // Gives a surplus inhibit time to arrive before they are counted.
        QTest::qWait(50);
        EXPECT_EQ(screenSaver.inhibits, QStringList { QStringLiteral("Sonorell: Playing sound") });
        EXPECT_TRUE(screenSaver.unInhibits.isEmpty());
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screenSaver.unInhibits.isEmpty(); }, 5000));
    // The fake hands out 40 plus the number of inhibits so far, so the only one has cookie 41.
    EXPECT_EQ(screenSaver.unInhibits, QList<uint> { 41 });
    EXPECT_TRUE(log.messagesContaining(kWarning).isEmpty());
}

TEST(ScreenSaverWakeLock, EndsAnInhibitThatArrivesAfterTheLockIsGone)
{
    ScreenSaverService screenSaver;
    auto lock = std::make_unique<ScreenSaverWakeLock>();
    startDetached(lock->enable());
    // The event loop has not run since the request, so the cookie arrives when the lock no longer
    // exists and must still be given back.
    lock.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screenSaver.unInhibits.isEmpty(); }, 5000));
    EXPECT_EQ(screenSaver.inhibits.size(), 1);
    EXPECT_EQ(screenSaver.unInhibits, QList<uint> { 41 });
}

TEST(ScreenSaverWakeLock, WarnsOnceWithoutTheServiceOrTheBus)
{
    // No fake service is created here, so the first round finds a bus without a screen saver and
    // the second no bus.
    for (const bool withBus : { true, false }) {
        InitialisedLogCapture log;
        ScreenSaverWakeLock lock(withBus ? QDBusConnection::sessionBus() : noBus());
        waitForTask(lock.enable());
        waitForTask(lock.enable());
        const QStringList warnings = log.messagesContaining(kWarning);
        ASSERT_EQ(warnings.size(), 1) << withBus;
        EXPECT_TRUE(warnings.first().startsWith(QStringLiteral("[C:ScreenSaverWakeLock] "))) << withBus;
    }
}

} // namespace
} // namespace sonorell::tests
