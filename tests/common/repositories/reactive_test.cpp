/*
 * Pins down how a repository's data stream delivers: publishing queues the value, and listeners
 * run later, when drainEvents() turns the event loop. What travels is a pointer to the live list
 * and not a copy, so a late delivery shows the list's state at that moment. A small repository
 * publishes its list after each addition, and recording listeners note both the pointer and the
 * size they saw.
 */
#include "common/exception_handling/base_exception.h"
#include "common/repositories/reactive.h"
#include "support/log_capture.h"

#include <QString>

#include <memory>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

using Names = std::vector<QString>;

// A repository that publishes its own live list after every change.
class NamesRepository : public Reactive<Names> {
public:
    void add(const QString& name)
    {
        m_names->push_back(name);
        // Passes the shared list itself, so later additions also show through values already
        // published.
        notifyListeners(m_names);
    }
    const std::shared_ptr<Names>& names() const { return m_names; }

private:
    std::shared_ptr<Names> m_names = std::make_shared<Names>();
};

// What one listener saw: the value it got and the list's size when it ran.
struct Seen {
    std::shared_ptr<const Names> value;
    // Stored at delivery time, since asking the shared list later would give its newest size.
    std::size_t sizeWhenRun;
};

// The listener keeps a reference to the vector, which must outlive any delivery.
std::function<void(const std::shared_ptr<const Names>&)> recordInto(std::vector<Seen>& seen)
{
    return [&seen](const std::shared_ptr<const Names>& value) { seen.push_back({ value, value->size() }); };
}

TEST(ReactiveTest, AListenerGetsOnlyWhatIsPublishedAfterItSubscribedAndNeverDuringThePublishingCall)
{
    NamesRepository repository;
    std::vector<Seen> early;
    std::vector<Seen> late;
    const auto earlySubscription = repository.dataStream().listen(recordInto(early));

    repository.add(QStringLiteral("a"));
    // Nothing is delivered inside add() itself.
    EXPECT_TRUE(early.empty());
    // Subscribed while "a" is queued but not delivered: the moment of publishing decides who
    // receives it, so this listener misses it.
    const auto lateSubscription = repository.dataStream().listen(recordInto(late));
    drainEvents();
    EXPECT_EQ(early.size(), 1u);
    EXPECT_TRUE(late.empty());

    repository.add(QStringLiteral("b"));
    drainEvents();
    EXPECT_EQ(early.size(), 2u);
    ASSERT_EQ(late.size(), 1u);
    // The value is the whole list, so the late listener sees both names although it got one
    // delivery.
    EXPECT_EQ(late[0].sizeWhenRun, 2u);
}

TEST(ReactiveTest, TwoPublicationsArriveTwiceInOrderAsTheLiveList)
{
    NamesRepository repository;
    std::vector<Seen> seen;
    std::vector<QString> order;
    const auto first = repository.dataStream().listen(recordInto(seen));
    // Notes how many values the first listener had received each time this one runs.
    const auto second = repository.dataStream().listen(
        [&](const std::shared_ptr<const Names>&) { order.push_back(QString::number(seen.size())); });

    repository.add(QStringLiteral("a"));
    repository.add(QStringLiteral("b"));
    drainEvents();

    ASSERT_EQ(seen.size(), 2u);
    // Both deliveries run after the second change: each shows the list as it is then.
    for (const Seen& one : seen) {
        EXPECT_EQ(one.value, repository.names());
        EXPECT_EQ(one.sizeWhenRun, 2u);
    }
    // For each publication the first listener runs, then the second. Had the first received both
    // values beforehand, this would read 2, 2.
    EXPECT_EQ(order, (std::vector<QString> { "1", "2" }));
}

// The central exception handler installs itself as the state holders' error path.
TEST(ReactiveTest, AListenersErrorGoesToTheErrorPathAndTheStreamGoesOn)
{
    QStringList reported;
    // The reporter is shared by all state holders and refers to a local list, so it is cleared
    // again below, before that list goes away.
    BlocBase::setErrorReporter([&](std::exception_ptr error) { reported << errorText(error); });
    NamesRepository repository;
    int throwingCalls = 0;
    std::vector<Seen> seen;
    const auto throwing = repository.dataStream().listen([&](const std::shared_ptr<const Names>&) {
        ++throwingCalls;
        throw std::runtime_error("listener failed");
    });
    const auto quiet = repository.dataStream().listen(recordInto(seen));

    repository.add(QStringLiteral("a"));
    drainEvents();
    repository.add(QStringLiteral("b"));
    drainEvents();

    BlocBase::setErrorReporter({});
    // The throwing listener stays subscribed after its first error, and its neighbour still gets
    // both values.
    EXPECT_EQ(throwingCalls, 2);
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(reported.filter(QStringLiteral("listener failed")).size(), 2);
}

TEST(ReactiveTest, ACancelledListenerGetsNothingMore)
{
    NamesRepository repository;
    std::vector<Seen> seen;
    auto subscription = repository.dataStream().listen(recordInto(seen));
    repository.add(QStringLiteral("a"));
    // Cancelled between publishing and delivery, so the value already queued must be dropped too.
    subscription.cancel();
    drainEvents();
    EXPECT_TRUE(seen.empty());
}

} // namespace
