// The recover handler over a state holder that publishes the selection manager's states.
#include "common/services/recover/recover_handler.h"

#include "support/log_capture.h"
#include "utils/bloc/state_holder.h"

#include <gtest/gtest.h>

#include <coroutine>
#include <optional>

namespace sonorell::testing {
namespace {

// Publishes whatever selection state the test gives it.
class SelectionStates : public StateHolder<SelectionManagerStates> {
public:
    static constexpr const char* kTypeName = "SelectionManagerBloc";
    SelectionStates()
        : StateHolder(kTypeName, SelectionManagerInitialState())
    {
    }
    void publishState(SelectionManagerStates next) { publish(std::move(next)); }
};

// A dialog that stays open until the test closes it.
struct Dialog {
    // The coroutine suspended in open(), or an empty handle while no dialog waits. There is room
    // for one, so a second open() before close() would overwrite it.
    std::coroutine_handle<> waiter;
    int opened = 0;

    struct Awaiter {
        Dialog* dialog;
        // Never ready, so open() suspends each time and the handler sees a dialog that stays open.
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { dialog->waiter = handle; }
        void await_resume() const noexcept { }
    };

    QCoro::Task<void> open()
    {
        ++opened;
        co_await Awaiter { this };
    }
    void close()
    {
        // The member is emptied before the resume, because the resumed code may open a dialog
        // again and store a new handle, which clearing afterwards would lose. A dialog must be
        // open here, as an empty handle cannot be resumed.
        auto handle = std::exchange(waiter, {});
        handle.resume();
        // Lets follow-up work that went to the event loop finish before the test looks at the
        // result.
        tests::drainEvents();
    }
};

Preset preset()
{
    return Preset(PresetData({ .id = UuidValue(QStringLiteral("00000000-0000-4000-8000-00000000000a")),
        .defaultDisplayName = QStringLiteral("Harbour"),
        .tags = { QStringLiteral("universe=Sea") } }));
}

class RecoverHandlerTest : public ::testing::Test {
protected:
    std::unique_ptr<RecoverHandler> makeHandler()
    {
        // Both callbacks hold the fixture's this pointer. The tests keep the handler in a local
        // variable, so it is gone before the fixture.
        auto handler = std::make_unique<RecoverHandler>(
            states, [this] { return dialog.open(); }, [this] { ++closedCalls; });
        // The handler also acts on the state it finds at the start, and that reaction has to be
        // through before the test goes on.
        tests::drainEvents();
        return handler;
    }
    void publish(SelectionManagerStates next)
    {
        // Publishing and draining belong together: the handler may react through the event loop,
        // and a check straight after the publish could come too early.
        states.publishState(std::move(next));
        tests::drainEvents();
    }
    // The handler's lines, each checked for its module and then without it.
    QStringList lines() const
    {
        const QString module = QStringLiteral("[SelectionManager] ");
        QStringList result;
        for (const QString& line : log.messagesContaining(QStringLiteral("[NoUniverseDbg]"))) {
            EXPECT_TRUE(line.startsWith(module)) << line.toStdString();
            result << line.mid(module.size());
        }
        return result;
    }

    tests::InitialisedLogCapture log;
    // Starts in the initial state, in which nothing is selected. Creating a handler is therefore
    // enough to open the first dialog.
    SelectionStates states;
    Dialog dialog;
    int closedCalls = 0;
};

// While a dialog is open a further initial state is logged and ignored; after the close the next
// one opens a dialog again.
TEST_F(RecoverHandlerTest, OpensOneDialogAtATimeAndAgainAfterItClosed)
{
    auto handler = makeHandler();
    EXPECT_EQ(dialog.opened, 1);
    EXPECT_TRUE(handler->isDialogOpen());

    // The same state once more while the first dialog waits: the count stays at 1 and nothing is
    // reported as closed.
    publish(SelectionManagerInitialState());
    EXPECT_EQ(dialog.opened, 1);
    EXPECT_EQ(closedCalls, 0);

    dialog.close();
    EXPECT_FALSE(handler->isDialogOpen());
    EXPECT_EQ(closedCalls, 1);

    // The close alone opens nothing; it takes a newly published state to bring the second dialog.
    publish(SelectionManagerInitialState());
    EXPECT_EQ(dialog.opened, 2);

    // One line for each of the three initial states: shown, ignored, shown. The close in between
    // adds none.
    EXPECT_EQ(lines(),
        (QStringList {
            QStringLiteral(
                "[NoUniverseDbg] RecoverHandler: state=SelectionManagerInitialState (not selected) → "
                "showing UniverseScreenStartupScreen"),
            QStringLiteral("[NoUniverseDbg] RecoverHandler: "
                           "state=SelectionManagerInitialState but universe "
                           "dialog already open — ignoring"),
            QStringLiteral(
                "[NoUniverseDbg] RecoverHandler: state=SelectionManagerInitialState (not selected) → "
                "showing UniverseScreenStartupScreen"),
        }));
    // Lets the second open() run to its end instead of leaving its coroutine suspended when the
    // test is over.
    dialog.close();
}

TEST_F(RecoverHandlerTest, OpensNoDialogWhileSomethingIsSelectedOrSuspended)
{
    const Preset harbour = preset();
    // Published before the handler exists, so the handler has to read the current state when it
    // starts. With the initial state it would have opened a dialog at once.
    states.publishState(SelectionManagerSelectedState(harbour.universe(), harbour, RecoverSnapshot()));
    tests::drainEvents();
    auto handler = makeHandler();
    publish(SelectionManagerSuspendedState(harbour.universe(), harbour));

    EXPECT_EQ(dialog.opened, 0);
    EXPECT_EQ(lines(),
        (QStringList {
            QStringLiteral(
                "[NoUniverseDbg] RecoverHandler: state=SelectedState → universe screen NOT shown (a "
                "selection exists)"),
            QStringLiteral("[NoUniverseDbg] RecoverHandler: suspended state — universe "
                           "screen NOT shown"),
        }));
}

TEST_F(RecoverHandlerTest, DisposedHandlerIgnoresLaterStatesAndCloses)
{
    auto handler = makeHandler();
    // Disposed while the first dialog is still open, so the dialog's end comes after the dispose.
    // It must not call the closed callback, and the state published next must not open a second
    // dialog.
    handler->dispose();
    dialog.close();
    publish(SelectionManagerInitialState());
    EXPECT_EQ(dialog.opened, 1);
    EXPECT_EQ(closedCalls, 0);
}

} // namespace
} // namespace sonorell::testing
