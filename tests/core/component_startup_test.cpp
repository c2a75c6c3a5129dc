// The order in which the start-up runs its components, and how a failing one ends it.
#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/utils/task_utils.h"
#include "core/component_startup.h"
#include "support/log_capture.h"
#include "support/qt_printers.h"
#include "support/test_exception_handler.h"
#include "utils/bloc/next_turn.h"

#include <QTest>

#include <gtest/gtest.h>

namespace sonorell::tests {
namespace {

// Writes when it starts and when it ends; it finishes at once or after turns of the event loop,
// or fails.
class RecordingComponent : public IStartup {
public:
    enum class Kind { immediate, waiting, failing };

    // The journal is held by reference and shared by all components of a test, so it must outlive
    // them.
    RecordingComponent(int number, Kind kind, QStringList& journal)
        : m_number(number)
        , m_kind(kind)
        , m_journal(journal)
    {
    }

    QCoro::Task<void> start() override
    {
        // Written before the throw, so a failing component leaves a start without an end.
        m_journal << QStringLiteral("start %1").arg(m_number);
        if (m_kind == Kind::failing) {
            // As start() is a coroutine, the exception is kept in the task and comes out where the
            // task is awaited.
            throw PlainException(QStringLiteral("component %1 failed").arg(m_number));
        }
        if (m_kind == Kind::waiting) {
            // Suspends twice, so a sequence that did not wait for the end would let the next
            // component write its start in between.
            co_await nextTurn();
            co_await nextTurn();
        }
        m_journal << QStringLiteral("end %1").arg(m_number);
    }

private:
    int m_number;
    Kind m_kind;
    QStringList& m_journal;
};

std::vector<std::unique_ptr<IStartup>> components(
    const std::vector<RecordingComponent::Kind>& kinds, QStringList& journal)
{
    std::vector<std::unique_ptr<IStartup>> result;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        // Numbers count from 1, so kinds[0] becomes component 1.
        result.push_back(std::make_unique<RecordingComponent>(static_cast<int>(i + 1), kinds[i], journal));
    }
    return result;
}

using Kind = RecordingComponent::Kind;

TEST(ComponentStartup, RunsEachComponentToItsEndBeforeTheNextStarts)
{
    QStringList journal;
    ComponentStartup startup(components(
        { Kind::waiting, Kind::immediate, Kind::waiting, Kind::immediate, Kind::immediate }, journal));
    // The task runs at once up to its first suspension, so the journal already has an entry before
    // the event loop turns.
    QCoro::Task<void> running = startup.startup();
    // A waiting first component holds everything after it back.
    EXPECT_EQ(journal, QStringList { QStringLiteral("start 1") });
    waitForTask(std::move(running));
    QStringList expected;
    for (int i = 1; i <= 5; ++i) {
        // Strict pairs, start 1, end 1, start 2, end 2 and so on: any overlap would change the
        // order.
        expected << QStringLiteral("start %1").arg(i) << QStringLiteral("end %1").arg(i);
    }
    EXPECT_EQ(journal, expected);
}

TEST(ComponentStartup, AFailingComponentEndsTheSequenceWithOneTopLevelError)
{
    // The first, a middle and the last of the fifteen components.
    for (const int failing : { 1, 8, 15 }) {
        SCOPED_TRACE(failing);
        TestExceptionHandler handler;
        InitialisedLogCapture log;
        // With the others waiting, components 8 and 15 fail only after the event loop has resumed
        // the sequence, while component 1 fails before any suspension.
        std::vector<Kind> kinds(15, Kind::waiting);
        kinds[static_cast<std::size_t>(failing - 1)] = Kind::failing;
        QStringList journal;
        bool ended = false;
        handler.handler().runGuarded([&]() -> QCoro::Task<void> {
            // Lives in the coroutine, so it stays alive while the sequence is suspended.
            ComponentStartup startup(components(kinds, journal));
            co_await startup.startup();
            ended = true;
        });
        const QString topLevel
            = QStringLiteral("A E: [C:SRExceptionHandler] --- Error caught on top level: main function ---");
        // The guarded call can return while the sequence is still suspended, so the test turns the
        // event loop until the error is logged, for at most 5 seconds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return log.lines().contains(topLevel); }, 5000));
        // Gives a wrongly continued sequence or a second report the chance to show before the
        // checks below.
        drainEvents();

        EXPECT_FALSE(ended);
        // Stops here on an empty journal, since last() needs an entry.
        ASSERT_FALSE(journal.isEmpty());
        EXPECT_EQ(journal.last(), QStringLiteral("start %1").arg(failing));
        // With component 8 failing, exactly 8 start entries may exist.
        EXPECT_EQ(journal.filter(QStringLiteral("start")).size(), failing) << "nothing after it started";
        EXPECT_EQ(log.lines().count(topLevel), 1);
        EXPECT_EQ(log.messagesContaining(QStringLiteral("component %1 failed").arg(failing)).size(), 1);
    }
}

} // namespace
} // namespace sonorell::tests
