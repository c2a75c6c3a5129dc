#include "common/blocs/user/user_bloc.h"
#include "common/models/user/user_factory.h"
#include "common/services/backend_client/orrin_api.h"
#include "support/app_harness.h"

#include <gtest/gtest.h>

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
    ASSERT_EQ(harness.backend().tokenRequestCount(), 1);
    EXPECT_EQ(LoopbackBackend::formValue(harness.backend().tokenForms().first(), QStringLiteral("username")),
        QString::fromLatin1(LoopbackBackend::kAnonymousUserName));
    const QString bearer
        = QString::fromLatin1(harness.backend()
                                  .rest()
                                  .requestsTo(QStringLiteral("/api/v1/customer/ownedAliases"))
                                  .last()
                                  .headers.value("authorization"));
    EXPECT_EQ(harness.backend().accountOfToken(bearer.mid(7)),
        QString::fromLatin1(LoopbackBackend::kAnonymousUserName));
}

} // namespace
