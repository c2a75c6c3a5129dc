/*
 * Checks where SRInstanceCache finds an instance and what it reports on the way. The fixture
 * provides one type through the scope, registers another as built in and leaves a third out
 * entirely. Reports are watched in two places: the log, and the contract failures collected in a
 * list.
 */
#include "common/exception_handling/exception_handler.h"
#include "support/log_capture.h"
#include "support/test_exception_handler.h"
#include "utils/contracts.h"
#include "utils/instance_cache/instance_cache.h"

#include <gtest/gtest.h>

using namespace sonorell;

namespace {

// Its kTypeName, not the struct's name, is what appears in the reports.
struct SceneBlocStandIn {
    static constexpr const char* kTypeName = "SceneBloc";
    int id = 0;
};
struct NavigatorStandIn {
    static constexpr const char* kTypeName = "Navigator";
};
struct NeverProvided {
    static constexpr const char* kTypeName = "NeverProvided";
};

class InstanceCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must be off, because the failure callback is not called while throwing is on.
        Contracts::setThrowEnabled(false);
        Contracts::setFailureCallback([this](const QString& message) { failures << message; });
        scope->provide(std::make_shared<SceneBlocStandIn>(SceneBlocStandIn{7}));
        // The registration outlasts the fixture, so the lambda holds its own copy of the pointer
        // instead of this. Each test registers again with its own navigator.
        SRInstanceCache::registerBuiltIn<NavigatorStandIn>(
            [navigator = navigator](const AppScope&) { return navigator; });
    }
    void TearDown() override
    {
        // The callback captured this, so it has to go before the fixture is destroyed.
        Contracts::setFailureCallback({});
        Contracts::setThrowEnabled(true);
    }

    tests::TestExceptionHandler exceptions;
    QStringList failures;
    std::shared_ptr<AppScope> scope = std::make_shared<AppScope>();
    std::shared_ptr<NavigatorStandIn> navigator = std::make_shared<NavigatorStandIn>();
};

} // namespace

TEST_F(InstanceCacheTest, FetchedAndBuiltInInstancesComeBackWithoutReports)
{
    tests::InitialisedLogCapture capture;
    SRInstanceCache cache = SRInstanceCache::fromContext<NavigatorStandIn>(scope);
    cache.fetchFromContext<SceneBlocStandIn>();
    EXPECT_EQ(cache.get<SceneBlocStandIn>()->id, 7);
    EXPECT_EQ(cache.get<NavigatorStandIn>(), navigator);
    EXPECT_TRUE(failures.isEmpty());
    EXPECT_TRUE(capture.messagesContaining(QStringLiteral("Unregistered type")).isEmpty());
}

TEST_F(InstanceCacheTest, UnstoredTypeIsReportedThenLookedUp)
{
    tests::InitialisedLogCapture capture;
    SRInstanceCache cache(scope);
    // The type was never fetched into this cache. That is logged once but breaks no contract, and
    // the scope still supplies the instance with id 7.
    EXPECT_EQ(cache.get<SceneBlocStandIn>()->id, 7) << "found through the scope, not stored";
    EXPECT_TRUE(failures.isEmpty());
    EXPECT_EQ(capture.messagesContaining(QStringLiteral("Unregistered type : SceneBloc")).size(), 1);

    // Neither stored nor in the scope, so the result is null and the contract fails as well.
    EXPECT_EQ(cache.get<NeverProvided>(), nullptr);
    EXPECT_TRUE(failures.contains(QStringLiteral("Unregistered type : NeverProvided")));
}

TEST_F(InstanceCacheTest, TypeOutsideTheRegistryFailsTheContractButIsStored)
{
    SRInstanceCache cache = SRInstanceCache::fromContext<NeverProvided>(scope);
    EXPECT_EQ(failures, QStringList{QStringLiteral("Unregistered type : NeverProvided")});
    // Separates the failure from storing the type from the one that get() adds below.
    failures.clear();
    EXPECT_EQ(cache.get<NeverProvided>(), nullptr);
    EXPECT_EQ(failures, QStringList{QStringLiteral("Unregistered type : NeverProvided")})
        << "stored without an instance: no report, only the final requirement";
}
