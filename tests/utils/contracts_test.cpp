/*
 * Checks what a contract does when it holds and when it fails, with throwing switched on or off.
 * The settings belong to the process, so the fixture puts them back after each test.
 */
#include "support/log_capture.h"
#include "utils/contracts.h"
#include "utils/logger/logger.h"

#include <gtest/gtest.h>

using namespace sonorell;

namespace {

class ContractsTest : public ::testing::Test {
protected:
    // Runs after a failed assertion too. The callbacks refer to locals of a test and must not stay
    // installed beyond it.
    void TearDown() override
    {
        Contracts::setFailureCallback({});
        Contracts::setThrowEnabled(true);
    }
};

} // namespace

TEST_F(ContractsTest, FailedRequireLogsCallsTheCallbackOnceAndReturns)
{
    tests::LogCapture capture;
    capture.init();
    QStringList reported;
    Contracts::setThrowEnabled(false);
    Contracts::setFailureCallback([&](const QString& message) { reported << message; });

    bool continued = false;
    Contracts::require(false, QStringLiteral("X"));
    continued = true;

    EXPECT_TRUE(continued);
    EXPECT_EQ(reported, QStringList{QStringLiteral("X")});
    const QStringList lines = capture.lines();
    // The message and stack trace contain line breaks but count as one captured entry.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("A E: [C:Contracts] Assertion failed. Message: X\n, Stacktrace:\n")));
    // The stack text names at least one frame ending in ")".
    EXPECT_TRUE(lines[0].contains(QLatin1Char(')')));
}

TEST_F(ContractsTest, TrueConditionDoesNothing)
{
    tests::LogCapture capture;
    capture.init();
    int calls = 0;
    Contracts::setThrowEnabled(false);
    Contracts::setFailureCallback([&](const QString&) { ++calls; });
    Contracts::assertThat(true, QStringLiteral("never"));
    // The marker proves that the capture works: with it as the sole entry, the true condition
    // logged nothing.
    Logger().info(LogModule::startup, "marker");
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(capture.lines(), QStringList{QStringLiteral("A I: [Startup] marker")});
}

TEST_F(ContractsTest, WithThrowingOnTheCallbackIsNotCalledAndNothingStops)
{
    tests::LogCapture capture;
    capture.init();
    int calls = 0;
    Contracts::setThrowEnabled(true);
    Contracts::setFailureCallback([&](const QString&) { ++calls; });
    // Even with throwing switched on no exception leaves the call; the switch silences the
    // callback, while the log entry is still written.
    EXPECT_NO_THROW(Contracts::assertThat(false, QStringLiteral("m"), true));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(capture.lines().size(), 1);
}
