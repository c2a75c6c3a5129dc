// Ports and report streams: what the engine's threads post reaches the event loop in order.
#include "common/exception_handling/base_exception.h"
#include "engine_binding/kesa_event_stream.h"
#include "engine_binding/native/kesa_native_port.h"
#include "kesa_engine_api.h"
#include "support/log_capture.h"
#include "utils/bloc/bloc_base.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace sonorell::testing {
namespace {

using tests::drainEvents;

// Gives the tests the function table that posts to ports. The table's own context has to go back
// in as the first argument of each call.
const KesaHostApi& hostApi() { return *static_cast<const KesaHostApi*>(KesaNativePorts::hostApiData()); }

// Every message a port hands out, and whether each came on the event loop's thread.
struct Received {
    // Filled in arrival order, so comparing the whole list checks order as well as content.
    QStringList texts;
    // Only ever and-ed, so one message on a wrong thread leaves it false for good.
    bool allOnLoopThread = true;

    // The returned handler captures this object by pointer, so a Received must stay where it is
    // for as long as its port can still deliver.
    KesaReceivePort::Handler handler()
    {
        return [this](const KesaPortMessage& message) {
            texts << message.toString();
            allOnLoopThread = allOnLoopThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        };
    }
};

// Two plain threads post 500 messages each, one as integers and one as lists, while the loop
// stands still. A single drain then has to deliver them all on the loop's thread.
TEST(KesaNativePorts, PostsFromOtherThreadsArriveOnTheLoopInEachPortsOrder)
{
    KesaReceivePort first(QStringLiteral("first"));
    KesaReceivePort second(QStringLiteral("second"));
    Received fromFirst;
    Received fromSecond;
    first.listen(fromFirst.handler());
    second.listen(fromSecond.handler());

    constexpr int kCount = 500;
    // Takes the port number and not the port object, since a number is all a posting thread needs.
    // Both values are copied into the thread, which outlives this call.
    const auto poster = [](std::int64_t port, bool list) {
        return std::thread([port, list] {
            for (std::int64_t i = 0; i < kCount; ++i) {
                // For i = 3 this is {3, -3}, later read as "[3, -3]". The array is gone before the
                // loop runs, so the expected texts match only if the post copies the values.
                const std::int64_t values[2] = {i, -i};
                const bool taken = list ? hostApi().postIntegerList(hostApi().context, port, values, 2)
                                        : hostApi().postInteger(hostApi().context, port, i);
                // A failed assertion returns from the thread's own function only, so the other
                // thread and the joins below still run.
                ASSERT_TRUE(taken);
            }
        });
    };
    std::thread a = poster(first.nativePort(), false);
    std::thread b = poster(second.nativePort(), true);
    // Joining both threads first means that all 1000 messages are posted before the one drain
    // below.
    a.join();
    b.join();
    EXPECT_TRUE(fromFirst.texts.isEmpty()) << "nothing is handed out before the loop runs";

    drainEvents();
    // Order is compared per port only. How the messages of the two ports interleave is left open.
    QStringList expectedFirst;
    QStringList expectedSecond;
    for (int i = 0; i < kCount; ++i) {
        expectedFirst << QString::number(i);
        expectedSecond << QStringLiteral("[%1, %2]").arg(i).arg(-i);
    }
    EXPECT_EQ(fromFirst.texts, expectedFirst);
    EXPECT_EQ(fromSecond.texts, expectedSecond);
    EXPECT_TRUE(fromFirst.allOnLoopThread);
    EXPECT_TRUE(fromSecond.allOnLoopThread);
}

// Follows one port through its life: messages taken before anybody listens, delivery once a
// listener is there, and refusal after the close.
TEST(KesaNativePorts, MessagesWaitForTheListenerAndAClosedPortRefuses)
{
    KesaReceivePort port(QStringLiteral("waiting"));
    const std::int64_t values[2] = {2, 3};
    EXPECT_TRUE(hostApi().postInteger(hostApi().context, port.nativePort(), 1));
    EXPECT_TRUE(hostApi().postIntegerList(hostApi().context, port.nativePort(), values, 2));
    // The two escaped bytes are the UTF-8 form of the section sign, so this also checks how text
    // is decoded.
    EXPECT_TRUE(hostApi().postText(hostApi().context, port.nativePort(), "\xC2\xA7 text"));
    // Running the loop with no listener must not use the messages up; the port keeps them until
    // listen() is called.
    drainEvents();

    Received received;
    port.listen(received.handler());
    drainEvents();
    EXPECT_EQ(received.texts, (QStringList{QStringLiteral("1"), QStringLiteral("[2, 3]"), QStringLiteral("§ text")}));

    // What was taken but not handed out goes back to the owner, in order; nothing more arrives.
    EXPECT_TRUE(hostApi().postInteger(hostApi().context, port.nativePort(), 4));
    EXPECT_TRUE(hostApi().postInteger(hostApi().context, port.nativePort(), 5));
    // The loop has not run since 4 and 5 were posted, so neither has reached the handler and
    // close() returns both.
    const std::vector<KesaPortMessage> left = port.close();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].integer(), 4);
    EXPECT_EQ(left[1].integer(), 5);
    EXPECT_FALSE(hostApi().postInteger(hostApi().context, port.nativePort(), 6));
    drainEvents();
    // Still the three messages from before, so 4 and 5 were not delivered on top of being
    // returned.
    EXPECT_EQ(received.texts.size(), 3);
    EXPECT_TRUE(port.isClosed());
}

TEST(KesaNativePorts, PortNumbersAreNeverReusedAndBadPostsAreRefused)
{
    // Outlives the port in the inner block, as a number held by an engine thread can outlive its
    // port.
    std::int64_t gone = 0;
    {
        KesaReceivePort port(QStringLiteral("short-lived"));
        gone = port.nativePort();
    }
    KesaReceivePort next(QStringLiteral("next"));
    // If numbers were reused, a late post meant for the old port would land in the new one.
    EXPECT_NE(next.nativePort(), gone);
    EXPECT_FALSE(hostApi().postInteger(hostApi().context, gone, 1));
    EXPECT_FALSE(hostApi().postInteger(hostApi().context, 0, 1));

    const std::int64_t values[1] = {1};
    // The port is open here, so the refusals come from the arguments: first a negative count, then
    // a null pointer with a count of 1.
    EXPECT_FALSE(hostApi().postIntegerList(hostApi().context, next.nativePort(), values, -1));
    EXPECT_FALSE(hostApi().postIntegerList(hostApi().context, next.nativePort(), nullptr, 1));
    EXPECT_EQ(hostApi().size, sizeof(KesaHostApi));
}

TEST(KesaNativePorts, AnErrorInAHandlerGoesToTheErrorPathAndTheNextMessageStillArrives)
{
    std::vector<QString> reported;
    // The reporter is static and captures a local by reference, so it has to be cleared again
    // before the test returns.
    BlocBase::setErrorReporter([&](std::exception_ptr error) { reported.push_back(errorText(error)); });
    KesaReceivePort port(QStringLiteral("throwing"));
    QStringList handled;
    port.listen([&](const KesaPortMessage& message) {
        // Recorded before the throw, so message 1 counts as handled although its handler fails.
        handled << message.toString();
        if (message.integer() == 1) {
            throw std::runtime_error("handler failed");
        }
    });
    hostApi().postInteger(hostApi().context, port.nativePort(), 1);
    hostApi().postInteger(hostApi().context, port.nativePort(), 2);
    drainEvents();
    BlocBase::setErrorReporter({});
    EXPECT_EQ(handled, (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_TRUE(reported[0].contains(QStringLiteral("handler failed")));
}

// Delivery is deferred to the loop, yet who receives an event is settled when it is added. Event 1
// therefore goes to a alone and event 2 to a, then b.
TEST(KesaEventStream, EventsReachEarlierListenersInSubscriptionOrderAfterTheAdderReturns)
{
    KesaEventStreamController<int> controller;
    QStringList seen;
    controller.add(0); // nobody listens yet: dropped
    auto first = controller.stream().listen([&](const int& value) { seen << QStringLiteral("a%1").arg(value); },
                                            [&] { seen << QStringLiteral("a done"); });
    controller.add(1);
    // Subscribed after the add: does not get event 1.
    auto second = controller.stream().listen([&](const int& value) { seen << QStringLiteral("b%1").arg(value); },
                                             [&] { seen << QStringLiteral("b done"); });
    controller.add(2);
    EXPECT_TRUE(seen.isEmpty());
    drainEvents();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("a1"), QStringLiteral("a2"), QStringLiteral("b2")}));

    seen.clear();
    // Cancelled before event 3 and the close, so b gets neither the event nor its done call.
    second.cancel();
    controller.add(3);
    controller.close();
    // Comes after the close, so it is dropped and no a4 shows up below.
    controller.add(4);
    // Listening to a closed stream gives no events but still a done call, so late subscribers
    // learn that nothing will follow.
    auto late = controller.stream().listen([&](const int&) { seen << QStringLiteral("late"); },
                                           [&] { seen << QStringLiteral("late done"); });
    drainEvents();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("a3"), QStringLiteral("a done"), QStringLiteral("late done")}));
    EXPECT_TRUE(controller.isClosed());
}

TEST(KesaEventStream, AFailingListenerDoesNotKeepTheEventFromTheNext)
{
    std::vector<QString> reported;
    BlocBase::setErrorReporter([&](std::exception_ptr error) { reported.push_back(errorText(error)); });
    KesaEventStreamController<int> controller;
    int reached = 0;
    // Subscribed first, so it throws before the second listener has had its turn.
    auto failing = controller.stream().listen([](const int&) { throw std::runtime_error("listener failed"); });
    auto next = controller.stream().listen([&](const int& value) { reached = value; });
    controller.add(7);
    drainEvents();
    BlocBase::setErrorReporter({});
    EXPECT_EQ(reached, 7);
    // One failing listener and one event make exactly one report; the second listener's success
    // adds none.
    EXPECT_EQ(reported.size(), 1u);
}

} // namespace
} // namespace sonorell::testing
