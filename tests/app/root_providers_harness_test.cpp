/*
 * Exercises the application harness from end to end against its loopback servers. One test signs
 * in anonymously and then makes a back end call that first has to obtain a token; the other hosts
 * a universe package, runs the content update and waits for the universe holder to show it. Both
 * take their objects from the scope that SetUp starts, and keep the loop turning with runUntil or
 * waitForTask, since the answers arrive asynchronously.
 */
#include "common/blocs/universe/universe_bloc.h"
#include "common/blocs/user/user_bloc.h"
#include "common/models/user/user_factory.h"
#include "common/repositories/alias/i_alias_repository.h"
#include "common/services/backend_client/orrin_api.h"
#include "support/app_harness.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

class RootProvidersHarnessTest : public ::testing::Test {
protected:
    void SetUp() override { harness.start(); }

    AppHarness harness;
};

TEST_F(RootProvidersHarnessTest, UserBlocSignsInAnonymouslyOnTheLoopbackBackEnd)
{
    const auto user = harness.get<UserBloc>();
    user->add(UserInitiated());
    ASSERT_TRUE(
        harness.runUntil([&user] { return std::holds_alternative<UserLoggedInState>(user->state()); }));
    EXPECT_EQ(std::get<UserLoggedInState>(user->state()).user.id(),
        QString::fromLatin1(UserFactory::kAnonymousUserId));

    // The stored anonymous user has no token yet: the first call is refused, the client renews
    // with the anonymous account's password grant and sends again.
    harness.backend().setRouteJson(QStringLiteral("/api/v1/customer/ownedAliases"), R"({"aliases":[]})");
    const QList<AliasModel> owned = waitForTask(harness.get<OrrinApi>()->getOwnedAliases());
    EXPECT_TRUE(owned.isEmpty());
    // One in total: the sign-in above asked for no token, and a single renewal was enough for the
    // refused call.
    ASSERT_EQ(harness.backend().tokenRequestCount(), 1);
    EXPECT_EQ(LoopbackBackend::formValue(harness.backend().tokenForms().first(), QStringLiteral("username")),
        QString::fromLatin1(LoopbackBackend::kAnonymousUserName));
    const QString bearer
        = QString::fromLatin1(harness.backend()
                                  .rest()
                                  .requestsTo(QStringLiteral("/api/v1/customer/ownedAliases"))
                                  .last()
                                  .headers.value("authorization"));
    // The last request is the one sent again after the renewal. mid(7) drops the seven characters
    // of "Bearer ", so the bare token is traced to its account.
    EXPECT_EQ(harness.backend().accountOfToken(bearer.mid(7)),
        QString::fromLatin1(LoopbackBackend::kAnonymousUserName));
}

TEST_F(RootProvidersHarnessTest, UpdateRunInstallsAHostedPackageAndItsUniverseReachesTheUniverseHolder)
{
    const ReadyPackage universe = ReadyPackage::of(ReadyPackage::Kind::universe);
    harness.hostPackages({ { universe, QStringLiteral("Universe"), 8 } });
    // Looked up before the update run, so the new universe has to reach a holder that already
    // exists.
    const auto universes = harness.get<UniverseBloc>();
    ASSERT_TRUE(harness.signInAnonymously());

    ASSERT_TRUE(harness.runContentUpdate());

    EXPECT_EQ(harness.contentHost().requestsTo(QStringLiteral("/p8")).size(), 1);
    EXPECT_TRUE(waitForTask(harness.get<IAliasRepository>()->getAlias(universe.productionCode)).has_value());
    // In another state get_if gives null, which counts as not shown yet and keeps the wait going.
    const auto showsSea = [&universes] {
        const auto* loaded = std::get_if<UniverseLoadedState>(&universes->state());
        return loaded && std::ranges::any_of(*loaded->universes, [](const Universe& stored) {
            return stored.defaultDisplayName() == QStringLiteral("Sea");
        });
    };
    EXPECT_TRUE(harness.runUntil(showsSea));
}

} // namespace
