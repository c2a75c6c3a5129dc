#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/utils/retry_handler.h"
#include "common/utils/task_utils.h"
#include "support/log_capture.h"
#include "support/virtual_timers.h"
#include "utils/time/delay.h"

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

// An attempt whose frame holds a share of `held` until it ends; the first `failures` attempts fail
// after waiting a turn of virtual time.
QCoro::Task<void> attemptHolding(std::shared_ptr<int> held, tests::VirtualTimers& timers, int failures)
{
    const int attempt = ++*held;
    co_await delay(timers, 10ms);
    if (attempt <= failures) {
        throw PlainException(QStringLiteral("not yet"));
    }
}

// Awaits the handler from a coroutine, as the program's callers do, with an action whose captures
// hold a share of `held`.
QCoro::Task<void> retried(SRRetryHandler& handler, std::shared_ptr<int> held, tests::VirtualTimers& timers,
    int failures, bool& ended, std::exception_ptr& failure)
{
    const std::function<QCoro::Task<void>()> attempt
        = [held, &timers, failures] { return attemptHolding(held, timers, failures); };
    try {
        co_await handler.tryAction(attempt, 1s);
    } catch (...) {
        failure = std::current_exception();
    }
    ended = true;
}

// GCC 12 destroys a capturing lambda that is a temporary of a co_await expression twice: the
// handler takes no temporary action, so that such a call cannot be written.
template <typename Handler>
concept TakesTemporaryActions = requires(Handler& handler)
{
    handler.template tryAction<void>(std::function<QCoro::Task<void>()>(), std::chrono::milliseconds());
};
static_assert(!TakesTemporaryActions<SRRetryHandler>);

} // namespace

// The void form with the real one-second retry delay on virtual time: each attempt's frame and the
// action's captures let go of what they hold exactly once, whether the run succeeds or gives up.
TEST(SRRetryHandler, VoidActionsReleaseWhatTheyHoldOnce)
{
    struct Row {
        int failures;
        int attempts;
        bool givesUp;
    };
    for (const Row row : { Row { 0, 1, false }, Row { 2, 3, false }, Row { 5, 3, true } }) {
        SCOPED_TRACE(row.failures);
        tests::VirtualTimers timers;
        SRRetryHandler handler([&timers](std::chrono::milliseconds wait) { return delay(timers, wait); });
        auto held = std::make_shared<int>(0);
        bool ended = false;
        std::exception_ptr failure;
        startDetached(retried(handler, held, timers, row.failures, ended, failure));
        for (int step = 0; step < 1000 && !ended; ++step) {
            timers.advance(10ms);
            tests::drainEvents();
        }
        tests::drainEvents();

        ASSERT_TRUE(ended);
        EXPECT_EQ(*held, row.attempts);
        EXPECT_EQ(failure != nullptr, row.givesUp);
        EXPECT_EQ(held.use_count(), 1);
    }
}

TEST(SRRetryHandler, GivesUpAfterThreeFailuresWithThreeDelays)
{
    tests::LogCapture capture;
    capture.init();
    RecordedDelays delays;
    SRRetryHandler handler(delays.delay());
    int runs = 0;
    try {
        const auto action = failingTimes(5, runs, [] { throw PlainException(QStringLiteral("down")); });
        waitForTask(handler.tryAction(action, 1s));
        FAIL() << "expected the handler to give up";
    } catch (const SRWrappedException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Action failed multiple times Giving up."));
        EXPECT_EQ(errorText(e.wrappedError()), QStringLiteral("Exception: down"));
    }
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(delays.waits, (QList<std::chrono::milliseconds> { 1s, 1s, 1s }));
    const QStringList lines = capture.lines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0],
        QStringLiteral("A E: [ExceptionHandling] Action failed. Exception:Exception: down\n"
                       "Repeating action, trying next attempt ..."));
}

TEST(SRRetryHandler, SucceedsOnTheThirdAttempt)
{
    RecordedDelays delays;
    SRRetryHandler handler(delays.delay());
    int runs = 0;
    const auto action = failingTimes(2, runs, [] { throw PlainException(); });
    EXPECT_EQ(waitForTask(handler.tryAction(action, 1s)), 42);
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
    const auto action = failingTimes(5, runs, [] { throw InvalidUserCredentialException(); });
    EXPECT_THROW(waitForTask(handler.tryAction(action, 1s)), InvalidUserCredentialException);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(delays.waits.isEmpty());
    EXPECT_EQ(capture.lines(),
        QStringList { QStringLiteral(
            "A W: [ExceptionHandling] Invalid credentials detected – aborting retry immediately") });
}

TEST(SRRetryHandler, RealTimerDelayResumesOnTheEventLoop)
{
    SRRetryHandler handler;
    int runs = 0;
    const auto action = failingTimes(1, runs, [] { throw PlainException(); });
    EXPECT_EQ(waitForTask(handler.tryAction(action, 0ms)), 42);
    EXPECT_EQ(runs, 2);
}
