/*
 * Pins down the order in which blocs and cubits run handlers, publish states and deliver them, and
 * what closing or destroying a holder does to work still waiting. Tests add events or set values,
 * check what must hold before the event loop turns, call drainEvents(), then compare a trace or
 * the received values. A Gate holds a handler at a chosen point, and ManualTimeouts decides when a
 * time-out fires. The small coroutines at the top are started without keeping their task: QCoro
 * runs them at once up to their first real wait, and they write to lists or results owned by the
 * test.
 */
#include "bloc_test_support.h"
#include "support/log_capture.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <optional>

namespace sonorell::testing {
namespace {

using namespace std::chrono_literals;

// An exception_ptr can only be looked into by rethrowing it. The pointer must not be null, as
// std::rethrow_exception requires.
QString errorTextOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown");
    }
}

// The trace is held by reference across the wait, so it has to outlive the coroutine; the caller
// drains the loop before its list goes away.
QCoro::Task<void> awaitLater(QStringList& trace)
{
    trace << QStringLiteral("before");
    const int value = co_await later(finishedTask(7));
    trace << QStringLiteral("after %1").arg(value);
}

// The counterpart of awaitLater() without later(), kept the same otherwise so that the two traces
// differ only through the wrapper.
QCoro::Task<void> awaitPlain(QStringList& trace)
{
    trace << QStringLiteral("before");
    const int value = co_await finishedTask(7);
    trace << QStringLiteral("after %1").arg(value);
}

// Keeps two kinds of emptiness apart: the outer optional is empty while the wait goes on, the
// inner one when it ended without a match. The holder reference is used only to start the wait, so
// a test may delete the holder meanwhile, but the result must live until the wait ends.
template <typename Holder, typename Predicate>
QCoro::Task<void> waitInto(std::optional<std::optional<typename Holder::StateType>>& result, const Holder& holder,
                           Predicate matches, std::optional<std::chrono::milliseconds> timeout = std::nullopt,
                           ITimeoutScheduler* scheduler = nullptr)
{
    result = co_await waitForState(holder, std::move(matches), timeout, scheduler);
}

TEST(BlocOrdering, AddReturnsBeforeAnyHandlerCodeRuns)
{
    CounterBloc<> bloc;
    bloc.add(Set{5});
    // An empty trace shows that add() only queues: even a handler that never waits has not started
    // yet.
    EXPECT_TRUE(bloc.trace().isEmpty());
    EXPECT_EQ(bloc.state(), CounterState(Idle{}));

    tests::drainEvents();
    EXPECT_EQ(bloc.trace(), QStringList{QStringLiteral("handle Set 5")});
    EXPECT_EQ(bloc.state(), CounterState(Counted{5}));
}

TEST(BlocOrdering, ListenersGetEachStateInOrderAfterTheEmitterMovedOn)
{
    CounterBloc<> bloc;
    int changedCount = 0;
    QObject::connect(&bloc, &BlocBase::changed, [&] { ++changedCount; });
    const auto subscription = bloc.listen([&](const CounterState& state) {
        bloc.trace() << QStringLiteral("listener ") + blocText(state);
    });

    // One handler emits three states without waiting, so the trace can tell queued delivery from
    // direct calls: with direct calls each listener line would stand before its "emitted" line.
    bloc.add(Burst{});
    tests::drainEvents();

    // The state reads back at once; listeners follow once the handler has moved on.
    const QStringList expected = {
        QStringLiteral("emitted 1, state Counted(1)"), QStringLiteral("emitted 2, state Counted(2)"),
        QStringLiteral("emitted 3, state Counted(3)"), QStringLiteral("handler done"),
        QStringLiteral("listener Counted(1)"),         QStringLiteral("listener Counted(2)"),
        QStringLiteral("listener Counted(3)"),
    };
    EXPECT_EQ(bloc.trace(), expected);
    EXPECT_EQ(changedCount, 3);
}

TEST(BlocOrdering, HandlersStartInArrivalOrderAndInterleaveAtTheirWaits)
{
    CounterBloc<> bloc;
    Gate gate;
    // The first handler stops at the gate and the second runs through meanwhile. The state
    // therefore goes to Counted(2) and then back to Counted(1): the last emit wins, not the last
    // event added.
    bloc.add(SetAfterGate{&gate, 1});
    bloc.add(Set{2});
    tests::drainEvents();
    EXPECT_EQ(bloc.trace(), (QStringList{QStringLiteral("wait 1"), QStringLiteral("handle Set 2")}));
    EXPECT_EQ(bloc.state(), CounterState(Counted{2}));

    gate.open();
    // The guarded wait resumes on a later turn of the loop, not inside open().
    EXPECT_EQ(bloc.trace().size(), 2);
    tests::drainEvents();
    EXPECT_EQ(bloc.trace().last(), QStringLiteral("resumed 1"));
    EXPECT_EQ(bloc.state(), CounterState(Counted{1}));
}

// What waits for a holder to be idle: an event counts from add() until its handler has ended,
// a failing or gated one too, and the last one to end says so once.
TEST(Bloc, CountsEventsInHandFromAddUntilTheirHandlersEnd)
{
    QStringList reported;
    BlocBase::setErrorReporter([&](std::exception_ptr error) { reported << errorTextOf(error); });
    CounterBloc<> bloc;
    int handled = 0;
    QObject::connect(&bloc, &BlocBase::eventsHandled, [&handled] { ++handled; });
    Gate gate;
    // The first event is held at the gate and the second ends by throwing, so after draining the
    // count falls from 2 to 1 and eventsHandled has not fired yet.
    bloc.add(SetAfterGate{&gate, 1});
    bloc.add(Fail{});
    EXPECT_EQ(bloc.eventsInHand(), 2) << "counted before any handler code runs";
    tests::drainEvents();
    EXPECT_EQ(bloc.eventsInHand(), 1);
    EXPECT_EQ(handled, 0);
    // The reporter is shared by all blocs and refers to a local list, so it is taken out before
    // that list dies.
    BlocBase::setErrorReporter({});
    EXPECT_EQ(reported, QStringList{QStringLiteral("handler failed")});

    gate.open();
    tests::drainEvents();
    EXPECT_EQ(bloc.eventsInHand(), 0);
    EXPECT_EQ(handled, 1);

    // Closed before the loop turns, so the handler never starts. The dropped event must still
    // bring the count back to 0 and fire the signal, or whoever waits for idleness would hang.
    bloc.add(Set{2});
    bloc.close();
    tests::drainEvents();
    EXPECT_EQ(bloc.eventsInHand(), 0) << "an event dropped at close no longer counts";
    EXPECT_EQ(handled, 2);
}

TEST(BlocOrdering, AnAwaitOnAFinishedResultResumesLater)
{
    QStringList trace;
    // Runs up to its co_await and returns here, although the awaited task is already finished.
    awaitLater(trace);
    trace << QStringLiteral("caller goes on");
    tests::drainEvents();
    EXPECT_EQ(trace, (QStringList{QStringLiteral("before"), QStringLiteral("caller goes on"), QStringLiteral("after 7")}));

    // Why later() exists: QCoro itself goes straight on when the awaited task has finished.
    QStringList plain;
    awaitPlain(plain);
    plain << QStringLiteral("caller goes on");
    EXPECT_EQ(plain, (QStringList{QStringLiteral("before"), QStringLiteral("after 7"), QStringLiteral("caller goes on")}));
}

// The catch stands around the co_await, so the trace shows when the failure arrives there, not
// when it was thrown. Trace and gate are references and must outlive the wait.
QCoro::Task<void> awaitLaterFailing(QStringList& trace, Gate& gate)
{
    trace << QStringLiteral("before");
    try {
        co_await later(failAfterGate(gate));
    } catch (const std::runtime_error&) {
        trace << QStringLiteral("caught");
    }
}

TEST(BlocOrdering, AFailedAwaitAlsoResumesLater)
{
    QStringList trace;
    Gate gate;
    awaitLaterFailing(trace, gate);
    // Resumes failAfterGate() inside this call, so it has already thrown when open() returns; only
    // the delivery to the waiting coroutine is put off.
    gate.open();
    trace << QStringLiteral("opener goes on");
    tests::drainEvents();
    EXPECT_EQ(trace, (QStringList{QStringLiteral("before"), QStringLiteral("opener goes on"), QStringLiteral("caught")}));
}

TEST(BlocOrdering, AListenerThatSpinsANestedLoopDoesNotReorderStates)
{
    LevelCubit cubit;
    QList<int> first;
    QList<int> second;
    // As a modal dialog does: runs the event loop inside the delivery of the first state.
    const auto a = cubit.listen([&](const int& value) {
        first << value;
        if (value == 1) {
            // State 2 is already published when this nested loop runs. If it were delivered from
            // here, the first listener would record 1, 2, -1 instead of 1, -1, 2.
            QCoreApplication::processEvents();
            first << -value;
        }
    });
    const auto b = cubit.listen([&](const int& value) { second << value; });
    cubit.set(1);
    cubit.set(2);
    tests::drainEvents();
    EXPECT_EQ(first, (QList<int>{1, -1, 2}));
    EXPECT_EQ(second, (QList<int>{1, 2}));
}

TEST(BlocOrdering, AListenerGetsOnlyStatesPublishedAfterItSubscribed)
{
    LevelCubit cubit;
    cubit.set(1); // published, not yet delivered
    QList<int> received;
    const auto subscription = cubit.listen([&](const int& value) { received << value; });
    // Both states are delivered after the subscription exists, so what counts is the time of
    // publishing: 1 came before listen() and is left out.
    cubit.set(2);
    tests::drainEvents();
    EXPECT_EQ(received, QList<int>{2});
}

TEST(BlocOrdering, APreviousStateListenerSeesNeighboursEvenWhenItsConditionSkipsSome)
{
    LevelCubit cubit;
    cubit.set(1); // current at subscription, so it is the first "previous"
    QList<QPair<int, int>> pairs;
    QList<int> rising;
    const auto a = cubit.listenWithPrevious([&](const int& before, const int& next) { pairs << qMakePair(before, next); });
    const auto b = cubit.listenWhen([](const int& before, const int& next) { return next > before; },
                                    [&](const int& value) { rising << value; });
    // Starting from 1 the neighbours are 1→3, 3→2, 2→5 and 5→4; only the first and third rise,
    // which leaves 3 and 5 for the conditional listener.
    for (const int value : {3, 2, 5, 4}) {
        cubit.set(value);
    }
    tests::drainEvents();
    EXPECT_EQ(pairs, (QList<QPair<int, int>>{{1, 3}, {3, 2}, {2, 5}, {5, 4}}));
    // 5 after 2 counts as rising although 2 itself was skipped.
    EXPECT_EQ(rising, (QList<int>{3, 5}));
}

TEST(Cubit, DoesNotPublishAValueEqualToTheCurrentOne)
{
    LevelCubit cubit;
    QList<int> received;
    int changedCount = 0;
    QObject::connect(&cubit, &BlocBase::changed, [&] { ++changedCount; });
    const auto subscription = cubit.listen([&](const int& value) { received << value; });
    // The cubit starts at 0, so the first 0 is dropped like the repeated 1 and 2. The last 1 is
    // published again because it is compared with the current 2, not with earlier values.
    for (const int value : {0, 1, 1, 2, 2, 1}) {
        cubit.set(value);
    }
    tests::drainEvents();
    EXPECT_EQ(received, (QList<int>{1, 2, 1}));
    EXPECT_EQ(changedCount, 3);
    EXPECT_EQ(cubit.state(), 1);
}

TEST(Bloc, PublishesEqualStatesUnlessItsStatesAreDistinct)
{
    CounterBloc<StatePublishing::every> every;
    CounterBloc<StatePublishing::distinct> distinct;
    int everyCount = 0;
    int distinctCount = 0;
    const auto a = every.listen([&](const CounterState&) { ++everyCount; });
    const auto b = distinct.listen([&](const CounterState&) { ++distinctCount; });
    // The first Counted(1) differs from the initial Idle, so the distinct bloc publishes 1 and 2
    // while the other also repeats the second 1.
    for (const int value : {1, 1, 2}) {
        every.add(Set{value});
        distinct.add(Set{value});
    }
    tests::drainEvents();
    EXPECT_EQ(everyCount, 3);
    EXPECT_EQ(distinctCount, 2);
}

TEST(BlocClosing, ADestroyedHoldersSuspendedHandlerNeverResumes)
{
    // Shared with the bloc so that it can still be read once the bloc is deleted.
    auto trace = std::make_shared<QStringList>();
    auto* bloc = new CounterBloc<>(trace);
    Gate gate;
    bloc->add(SetAfterGate{&gate, 1});
    tests::drainEvents();
    // Makes sure the handler really is suspended; otherwise the unchanged trace below would prove
    // nothing.
    ASSERT_TRUE(gate.hasWaiter());

    delete bloc;
    // This still resumes passGate(), which runs to its end. The handler behind guard() must stay
    // asleep, because its next line would use the deleted bloc.
    gate.open();
    tests::drainEvents();
    EXPECT_EQ(*trace, QStringList{QStringLiteral("wait 1")});
}

TEST(BlocClosing, AGuardedWaitThatFailsEndsTheHandlerOnceTheHolderIsClosed)
{
    auto trace = std::make_shared<QStringList>();
    QStringList reported;
    BlocBase::setErrorReporter([&](std::exception_ptr error) { reported << errorTextOf(error); });
    // Closing and destroying are tried side by side. Both blocs write to one trace, so two "wait
    // for failure" lines and nothing more mean that neither handler reached its catch block.
    CounterBloc<> closed(trace);
    auto* destroyed = new CounterBloc<>(trace);
    Gate closedGate;
    Gate destroyedGate;
    closed.add(FailAfterGate{&closedGate});
    destroyed->add(FailAfterGate{&destroyedGate});
    tests::drainEvents();
    ASSERT_TRUE(closedGate.hasWaiter() && destroyedGate.hasWaiter());

    closed.close();
    delete destroyed;
    closedGate.open();
    destroyedGate.open();
    tests::drainEvents();
    BlocBase::setErrorReporter({});
    EXPECT_EQ(*trace, (QStringList{QStringLiteral("wait for failure"), QStringLiteral("wait for failure")}));
    // The failure is swallowed with the ended handler and does not turn up at the error reporter
    // either.
    EXPECT_TRUE(reported.isEmpty());
}

TEST(BlocOrdering, AGuardedWaitThatFailsReachesTheHandlerOnALaterTurn)
{
    CounterBloc<> bloc;
    Gate gate;
    bloc.add(FailAfterGate{&gate});
    tests::drainEvents();
    gate.open();
    // The guarded task has thrown inside open(), yet the handler's catch block has not run.
    EXPECT_EQ(bloc.trace(), QStringList{QStringLiteral("wait for failure")});
    tests::drainEvents();
    EXPECT_EQ(bloc.trace(), (QStringList{QStringLiteral("wait for failure"), QStringLiteral("caught guarded task failed")}));
    EXPECT_EQ(bloc.state(), CounterState(Counted{-1}));
}

TEST(BlocClosing, AClosedHolderEmitsNothingMoreAndDropsNewEvents)
{
    CounterBloc<> bloc;
    QList<CounterState> received;
    const auto subscription = bloc.listen([&](const CounterState& state) { received << state; });
    Gate gate;
    bloc.add(SetAfterGate{&gate, 1});
    bloc.add(Set{2});
    tests::drainEvents();
    // Only Counted(2) has arrived so far, as the other handler waits at the gate. The checks after
    // close() expect exactly this picture to stay.
    ASSERT_EQ(received.size(), 1);

    // Two ways to a new state are tried after this: a suspended handler whose gate opens, and a
    // fresh event. Neither may leave a trace.
    bloc.close();
    gate.open();
    bloc.add(Set{3});
    tests::drainEvents();
    EXPECT_EQ(bloc.trace(), (QStringList{QStringLiteral("wait 1"), QStringLiteral("handle Set 2")}));
    EXPECT_EQ(bloc.state(), CounterState(Counted{2}));
    EXPECT_EQ(received.size(), 1);
}

TEST(Bloc, AnErrorInAHandlerIsReportedAndLeavesTheState)
{
    QStringList reported;
    BlocBase::setErrorReporter([&](std::exception_ptr error) { reported << errorTextOf(error); });
    CounterBloc<> bloc;
    bloc.add(Set{1});
    // Placed between two good events to show that a throwing handler does not keep the following
    // event from being handled.
    bloc.add(Fail{});
    bloc.add(Set{2});
    tests::drainEvents();
    BlocBase::setErrorReporter({});

    EXPECT_EQ(reported, QStringList{QStringLiteral("handler failed")});
    EXPECT_EQ(bloc.state(), CounterState(Counted{2}));
    EXPECT_EQ(bloc.trace(), (QStringList{QStringLiteral("handle Set 1"), QStringLiteral("fail"),
                                         QStringLiteral("handle Set 2")}));
}

TEST(Bloc, AnEventWithoutHandlerIsDroppedAsAContractFailure)
{
    tests::LogCapture log;
    log.init(nullptr);
    CounterBloc<> bloc;
    // This event belongs to the variant, so it compiles, but CounterBloc registers no handler for
    // it. The log names it by its kTypeName.
    bloc.add(Unhandled{});
    tests::drainEvents();
    EXPECT_EQ(bloc.state(), CounterState(Idle{}));
    EXPECT_FALSE(log.messagesContaining(QStringLiteral("add(Unhandled) was called without a registered event handler"))
                     .isEmpty());
}

TEST(WaitForState, GivesTheFirstMatchingStatePublishedAfterTheCall)
{
    LevelCubit cubit;
    cubit.set(5); // published before the wait: does not count
    std::optional<std::optional<int>> result;
    // Of the states that follow, 2 fails the condition, 7 is the first match and 9 comes too late.
    // The result stays empty until the loop turns, even though 7 is already set.
    waitInto(result, cubit, [](int value) { return value > 3; });
    cubit.set(2);
    cubit.set(7);
    cubit.set(9);
    EXPECT_FALSE(result.has_value());
    tests::drainEvents();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, std::optional<int>(7));
}

TEST(WaitForState, GivesNoneWhenTheTimeOutRunsOutFirst)
{
    ManualTimeouts timeouts;
    LevelCubit cubit;
    std::optional<std::optional<int>> result;
    waitInto(result, cubit, [](int value) { return value == 4; }, 10s, &timeouts);
    cubit.set(3);
    tests::drainEvents();
    timeouts.advance(9s);
    tests::drainEvents();
    EXPECT_FALSE(result.has_value());

    // advance() takes the time since scheduling, not a further step: 9 s was short of the 10 s
    // delay, and 10 s just meets it.
    timeouts.advance(10s);
    tests::drainEvents();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, std::nullopt);
}

TEST(WaitForState, AMatchBeforeTheTimeOutWins)
{
    ManualTimeouts timeouts;
    LevelCubit cubit;
    std::optional<std::optional<int>> result;
    waitInto(result, cubit, [](int value) { return value == 4; }, 10s, &timeouts);
    cubit.set(4);
    tests::drainEvents();
    // The time-out comes due after the match and must not replace the 4 already given.
    timeouts.advance(10s);
    tests::drainEvents();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, std::optional<int>(4));
}

TEST(WaitForState, EndsWithNoneWhenTheHolderClosesButKeepsStatesPublishedBefore)
{
    LevelCubit closing;
    std::optional<std::optional<int>> none;
    // The condition accepts any state, so an empty result can only come from the closing itself.
    waitInto(none, closing, [](int) { return true; });
    closing.close();
    tests::drainEvents();
    ASSERT_TRUE(none.has_value());
    EXPECT_EQ(*none, std::nullopt);

    auto* destroyed = new LevelCubit();
    std::optional<std::optional<int>> published;
    waitInto(published, *destroyed, [](int) { return true; });
    // Published before close() and still undelivered at that moment; the wait must get it rather
    // than end with none.
    destroyed->set(6);
    destroyed->close();
    tests::drainEvents();
    ASSERT_TRUE(published.has_value());
    EXPECT_EQ(*published, std::optional<int>(6));
    delete destroyed;
}

TEST(WaitForState, ADestroyedHolderEndsTheWait)
{
    auto* cubit = new LevelCubit();
    std::optional<std::optional<int>> result;
    waitInto(result, *cubit, [](int) { return true; });
    // Nothing was published, so the wait has to notice the destruction on its own and finish with
    // none instead of staying suspended for good.
    delete cubit;
    tests::drainEvents();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, std::nullopt);
}

} // namespace
} // namespace sonorell::testing
