#include "common/blocs/exception_occurred_cubit.h"
#include "common/exception_handling/exception_handler.h"
#include "common/utils/task_utils.h"
#include "common/utils/util.h"
#include "support/log_capture.h"
#include "support/test_exception_handler.h"

#include <gtest/gtest.h>

using namespace sonorell;

namespace {

// Records which dialogs were asked for and answers the developer dialog as told.
class FakeDialogs : public IExceptionDialogs {
public:
    QStringList shown;
    DevChoice answer = DevChoice::ok;

    QCoro::Task<void> showSevereErrorDialog(const SRExceptionData& data) override
    {
        shown << QStringLiteral("severe:") + errorText(data.error);
        co_return;
    }
    QCoro::Task<DevChoice> showDevErrorDialog(const SRExceptionData& data) override
    {
        shown << QStringLiteral("dev:") + errorText(data.error);
        co_return answer;
    }
};

// The home screen's part: on each refresh, show the next record when the update is completed.
class HomeScreenStandIn {
public:
    HomeScreenStandIn(SRExceptionOccurredCubit& cubit, FakeDialogs& dialogs) : m_dialogs(dialogs)
    {
        // The callback captures this, so the object must stay at one address while it is
        // subscribed.
        m_subscription = cubit.listen([this](const int&) {
            ++refreshes;
            if (completed) {
                startDetached(SRExceptionHandler::instance().presentation().showException(m_dialogs));
            }
        });
    }
    bool completed = true;
    int refreshes = 0;

private:
    FakeDialogs& m_dialogs;
    // Declared last and so destroyed first: it goes while the members the callback uses still
    // exist.
    BlocBase::Subscription m_subscription;
};

class PresentationTest : public ::testing::Test {
protected:

    // The text comes back bare through errorText. Second reports in these tests pass another
    // stack, unless the match itself is tested, because the first frame decides whether an error
    // counts as an ignored type.
    static void report(const char* text, const QString& stack = QStringLiteral("#0 a (a.cpp:1)"), bool severe = false)
    {
        SRExceptionHandler::instance().reportError(
            std::make_exception_ptr(SRException(QString::fromLatin1(text), std::nullopt, severe)), {}, stack);
    }

    tests::TestExceptionHandler exceptions;
};

} // namespace

TEST_F(PresentationTest, OutsideDeveloperModeOnlySevereErrorsAreShown)
{
    tests::LogCapture capture(false);
    FakeDialogs dialogs;
    SRExceptionOccurredCubit cubit;
    HomeScreenStandIn home(cubit, dialogs);
    report("quiet");
    tests::drainEvents();
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(SRExceptionHandler::instance().presentation().queuedCount(), 0) << "dropped at the front";

    report("loud", QStringLiteral("#0 b (b.cpp:2)"), true);
    tests::drainEvents();
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("severe:loud")});
}

TEST_F(PresentationTest, RecordsWaitForTheCompletedPhase)
{
    tests::LogCapture capture(true);
    FakeDialogs dialogs;
    SRExceptionOccurredCubit cubit;
    HomeScreenStandIn home(cubit, dialogs);
    home.completed = false;
    report("during update");
    tests::drainEvents();
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(SRExceptionHandler::instance().presentation().queuedCount(), 1);

    home.completed = true;
    // This one report brings out both records, the waiting one first.
    report("after update", QStringLiteral("#0 c (c.cpp:3)"));
    tests::drainEvents();
    EXPECT_EQ(dialogs.shown, (QStringList{QStringLiteral("dev:during update"), QStringLiteral("dev:after update")}));
}

TEST_F(PresentationTest, IgnoreThisTypeMatchesFirstFrameOrText)
{
    tests::LogCapture capture(true);
    FakeDialogs dialogs;
    SRExceptionOccurredCubit cubit;
    HomeScreenStandIn home(cubit, dialogs);
    dialogs.answer = IExceptionDialogs::DevChoice::ignoreThisType;
    report("first", QStringLiteral("#0 same (s.cpp:1)\n#1 caller (c.cpp:9)"));
    tests::drainEvents();
    // The answer is read when the dialog coroutine runs, so it may change back only after the
    // drain.
    dialogs.answer = IExceptionDialogs::DevChoice::ok;
    // Matches the ignored error by its first frame, though text and caller differ. The next report
    // matches by the text "first" alone, and "new" by neither, so only that one is shown.
    report("other text, same frame", QStringLiteral("#0 same (s.cpp:1)\n#1 elsewhere (e.cpp:5)"));
    report("first", QStringLiteral("#0 different (d.cpp:2)"));
    report("new", QStringLiteral("#0 new (n.cpp:4)"));
    tests::drainEvents();
    EXPECT_EQ(dialogs.shown, (QStringList{QStringLiteral("dev:first"), QStringLiteral("dev:new")}));
}

TEST_F(PresentationTest, IgnoreAllEndsEveryDialog)
{
    tests::LogCapture capture(true);
    FakeDialogs dialogs;
    SRExceptionOccurredCubit cubit;
    HomeScreenStandIn home(cubit, dialogs);
    dialogs.answer = IExceptionDialogs::DevChoice::ignoreAll;
    report("one");
    tests::drainEvents();
    // Even a severe error gives no dialog once ignoreAll was chosen.
    report("two", QStringLiteral("#0 t (t.cpp:2)"), true);
    tests::drainEvents();
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("dev:one")});
    EXPECT_TRUE(SRExceptionHandler::instance().presentation().ignoreAll());
}
