/*
 * Checks a registry that holds one object per type, either ready at registration or made by a
 * factory at the first lookup. The small types below are the keys, and each one's kTypeName is the
 * name that the error texts show. All tests share the one locator behind instance(), so the
 * fixture empties it after each test. Expected failures run through failureOf, which turns the
 * exception into text to compare in full.
 */
#include "utils/service_locator/service_locator.h"

#include <functional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using namespace sonorell;

namespace {

class IGreeter {
public:
    static constexpr const char* kTypeName = "IGreeter";
    virtual ~IGreeter() = default;
    virtual int answer() const = 0;
};

class Greeter : public IGreeter {
public:
    static constexpr const char* kTypeName = "Greeter";
    int answer() const override { return 42; }
};

struct Cache {
    static constexpr const char* kTypeName = "Cache";
};

class ServiceLocatorTest : public ::testing::Test {
protected:
    // Entries would otherwise outlive the test, and a later test that registers the same type
    // would fail with "already registered".
    void TearDown() override { ServiceLocator::resetForTesting(); }

    static ServiceLocator& locator() { return ServiceLocator::instance(); }

    // Only ServiceLocatorException becomes text; other exceptions pass through to the test. An
    // action that does not fail gives "no error", so a missing failure shows up as a text
    // mismatch.
    static QString failureOf(const std::function<void()>& action)
    {
        try {
            action();
        } catch (const ServiceLocatorException& error) {
            return error.message();
        }
        return QStringLiteral("no error");
    }
};

} // namespace

TEST_F(ServiceLocatorTest, AReadyEntryGivesItsObjectUnderTheRegisteredType)
{
    const auto greeter = std::make_shared<Greeter>();
    EXPECT_FALSE(locator().isRegistered<IGreeter>());
    locator().registerSingleton<IGreeter>(greeter);

    EXPECT_TRUE(locator().isRegistered<IGreeter>());
    // Compares addresses: the lookup must hand out the registered object itself, not a copy of it.
    EXPECT_EQ(locator().get<IGreeter>().get(), greeter.get());
    EXPECT_EQ(locator().get<IGreeter>()->answer(), 42);
    // Registered under the interface only.
    EXPECT_FALSE(locator().isRegistered<Greeter>());
}

TEST_F(ServiceLocatorTest, ALazyEntryIsMadeAtItsFirstLookupOnly)
{
    int made = 0;
    locator().registerLazySingleton<Cache>([&made] {
        ++made;
        return std::make_shared<Cache>();
    });
    EXPECT_TRUE(locator().isRegistered<Cache>());
    EXPECT_EQ(made, 0);

    const auto first = locator().get<Cache>();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(locator().get<Cache>(), first);
    EXPECT_EQ(locator().get<Cache>(), first);
    EXPECT_EQ(made, 1);
}

TEST_F(ServiceLocatorTest, EntriesAreNeverReplaced)
{
    const auto ready = [] { locator().registerSingleton<Cache>(std::make_shared<Cache>()); };
    const auto lazy
        = [] { locator().registerLazySingleton<Cache>([] { return std::make_shared<Cache>(); }); };
    struct Case {
        const char* name;
        std::function<void()> first;
        std::function<void()> second;
    };
    const std::vector<Case> cases = {
        { "ready after ready", ready, ready },
        { "lazy after ready", ready, lazy },
        { "ready after lazy", lazy, ready },
        { "lazy after lazy made",
            [&] {
                lazy();
                locator().get<Cache>();
            },
            lazy },
    };
    for (const Case& c : cases) {
        c.first();
        // This lookup makes the object of a lazy entry, so the second registration meets a made
        // entry in all four cases. The kept object must still be there after the refusal.
        const auto kept = locator().get<Cache>();
        EXPECT_EQ(failureOf(c.second), QStringLiteral("ServiceLocator: Cache is already registered"))
            << c.name;
        EXPECT_EQ(locator().get<Cache>(), kept) << c.name;
        // Each case registers Cache afresh; without the reset, first() of the next case would
        // throw.
        ServiceLocator::resetForTesting();
    }
}

TEST_F(ServiceLocatorTest, ALookupOfAnUnregisteredTypeNamesIt)
{
    // The object is a Greeter, but its entry is keyed by IGreeter, so the lookup by Greeter below
    // must fail.
    locator().registerSingleton<IGreeter>(std::make_shared<Greeter>());
    EXPECT_EQ(failureOf([] { locator().get<Greeter>(); }),
        QStringLiteral("ServiceLocator: Greeter is not registered"));
    EXPECT_EQ(
        failureOf([] { locator().get<Cache>(); }), QStringLiteral("ServiceLocator: Cache is not registered"));
    EXPECT_EQ(failureOf([] { locator().registerSingleton<Cache>(nullptr); }),
        QStringLiteral("ServiceLocator: Cache registered without an object"));
    EXPECT_FALSE(locator().isRegistered<Cache>());
}

TEST_F(ServiceLocatorTest, AFailedFactoryLeavesTheEntryLazy)
{
    int calls = 0;
    // Call 1 throws, call 2 looks up its own type, call 3 succeeds. In call 2 the inner lookup
    // throws instead of entering the factory again, and that exception leaves through the outer
    // lookup.
    locator().registerLazySingleton<Cache>([&calls]() -> std::shared_ptr<Cache> {
        if (++calls == 1) {
            throw std::runtime_error("not yet");
        }
        if (calls == 2) {
            // A factory that needs its own type would never end.
            locator().get<Cache>();
        }
        return std::make_shared<Cache>();
    });
    EXPECT_THROW(locator().get<Cache>(), std::runtime_error);
    EXPECT_EQ(failureOf([] { locator().get<Cache>(); }),
        QStringLiteral("ServiceLocator: Cache is needed by its own factory"));
    const auto made = locator().get<Cache>();
    EXPECT_NE(made, nullptr);
    EXPECT_EQ(locator().get<Cache>(), made);
    // Three calls for four outer lookups: the last one found the object that call 3 had made.
    EXPECT_EQ(calls, 3);
}

TEST_F(ServiceLocatorTest, IsUsedFromTheUiThreadOnly)
{
    locator().registerSingleton<Cache>(std::make_shared<Cache>());
    QString failure;
    // The exception is caught inside the thread, since one that escaped would end the process. The
    // text is read only after join(), so the two threads never touch it at the same time.
    std::thread worker([&failure] { failure = failureOf([] { locator().get<Cache>(); }); });
    worker.join();
    EXPECT_EQ(failure, QStringLiteral("ServiceLocator: Cache used outside the UI thread"));
}
