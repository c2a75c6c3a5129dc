#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/utils/retry_handler.h"
#include "common/utils/task_utils.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

using namespace sonorell;
using namespace std::chrono_literals;

namespace {

struct RecordedDelays {
    QList<std::chrono::milliseconds> waits;
    RetryDelay delay()
    {
        return [this](std::chrono::milliseconds d) -> QCoro::Task<void> {
            waits << d;
            co_return;
        };
    }
};

std::function<QCoro::Task<int>()> failingTimes(int failures, int& runs, std::function<void()> fail)
{
    return [failures, &runs, fail]() -> QCoro::Task<int> {
        ++runs;
        if (runs <= failures) {
            fail();
        }
        co_return 42;
    };
}

} // namespace

TEST(SRRetryHandler, GivesUpAfterThreeFailuresWithThreeDelays)
{
    tests::LogCapture capture;
    capture.init();
    RecordedDelays delays;
    SRRetryHandler handler(delays.delay());
    int runs = 0;
    try {
        waitForTask(handler.tryAction<int>(failingTimes(5, runs, [] { throw PlainException(QStringLiteral("down")); }), 1s));
        FAIL() << "expected the handler to give up";
    } catch (const SRWrappedException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Action failed multiple times Giving up."));
        EXPECT_EQ(errorText(e.wrappedError()), QStringLiteral("Exception: down"));
    }
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(delays.waits, (QList<std::chrono::milliseconds>{1s, 1s, 1s}));
    const QStringList lines = capture.lines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("A E: [ExceptionHandling] Action failed. Exception:Exception: down\n"
                                       "Repeating action, trying next attempt ..."));
}

TEST(SRRetryHandler, SucceedsOnTheThirdAttempt)
{
    RecordedDelays delays;
    SRRetryHandler handler(delays.delay());
    int runs = 0;
    EXPECT_EQ(waitForTask(handler.tryAction<int>(failingTimes(2, runs, [] { throw PlainException(); }), 1s)), 42);
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(delays.waits.size(), 2);
}

TEST(SRRetryHandler, InvalidCredentialsAreNotRetried)
{
    tests::LogCapture capture;
    capture.init();
    RecordedDelays delays;
    SRRetryHandler handler(delays.delay());
    int runs = 0;
    EXPECT_THROW(waitForTask(handler.tryAction<int>(
                     failingTimes(5, runs, [] { throw InvalidUserCredentialException(); }), 1s)),
                 InvalidUserCredentialException);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(delays.waits.isEmpty());
    EXPECT_EQ(capture.lines(), QStringList{QStringLiteral(
                                   "A W: [ExceptionHandling] Invalid credentials detected – aborting retry immediately")});
}

TEST(SRRetryHandler, RealTimerDelayResumesOnTheEventLoop)
{
    SRRetryHandler handler;
    int runs = 0;
    EXPECT_EQ(waitForTask(handler.tryAction<int>(failingTimes(1, runs, [] { throw PlainException(); }), 0ms)), 42);
    EXPECT_EQ(runs, 2);
}
