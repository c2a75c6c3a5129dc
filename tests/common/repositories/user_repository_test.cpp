/*
 * Exercises the user repository, the user factory and the credential store together, over a real
 * database, an in-memory secret store and a clock that the tests move by hand. Passwords and
 * tokens go to the store and the other user data to database documents; reading a user brings the
 * two together again. The user with the newest time stamp is the current one, so adding or
 * updating a user also changes who is current. Mail address and user name are mirrored into the
 * process-wide GlobalData, which the fixture clears afterwards.
 */
#include "common/data_providers/user/db_user_data_provider.h"
#include "common/exception_handling/base_exception.h"
#include "common/models/customer_detail_dto/customer_detail_dto.h"
#include "common/models/read_failure.h"
#include "common/models/user/user_credential_store.h"
#include "common/models/user/user_factory.h"
#include "common/persistence/db.h"
#include "common/repositories/user/user_repository.h"
#include "common/services/environment/i_environment_read_service.h"
#include "common/utils/task_utils.h"
#include "core/global_data/global_data.h"
#include "support/log_capture.h"
#include "support/memory_secure_store.h"
#include "support/temp_db.h"
#include "support/test_protected_settings.h"
#include "support/virtual_timers.h"
#include "utils/service_locator/service_locator.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;
using namespace std::chrono_literals;

namespace {

// The selected environment, switched by the test.
class SwitchableEnvironment : public IEnvironmentReadService {
public:
    // Builds a new Environment from the present name on each call, so a changed name takes effect
    // at the next call: "staging" gives the user name anonymous_sra_staging.
    Environment getSelectedEnvironment() const override
    {
        return Environment(std::make_shared<const EnvironmentModel>(QStringLiteral("client"),
            QStringLiteral("secret"), QStringLiteral("anonymous_sra_") + name, name + QStringLiteral("-pa55"),
            QStringLiteral("https://tac"), QStringLiteral("https://auth")));
    }
    QString name = QStringLiteral("production");
};

QDateTime utc(std::chrono::milliseconds sinceEpoch)
{
    return QDateTime::fromMSecsSinceEpoch(sinceEpoch.count(), Qt::UTC);
}

// Mail address, password and tokens are derived from the id, so a test can tell whose they are: id
// "a" gives pw-a, access-a and refresh-a. The credentials test searches the documents for these
// prefixes, so the two must change together. The user name is the same for all unless one is
// passed.
User individual(const QString& id, std::optional<QString> userName = QStringLiteral("gm"))
{
    return User(id, id + QStringLiteral("@example.test"), QStringLiteral("pw-") + id, std::move(userName),
        false, QStringLiteral("access-") + id, QStringLiteral("refresh-") + id);
}

class UserRepositoryTest : public ::testing::Test {
protected:
    UserRepositoryTest()
    {
        // Must come before the provider is made: DbUserDataProvider takes its Db from the locator
        // and throws when none is registered, as the last test shows.
        ServiceLocator::instance().registerSingleton<Db>(
            std::shared_ptr<Db>(Db::open(temp.config(userSchemaConfig()))));
        db = ServiceLocator::instance().get<Db>();
        provider = std::make_shared<DbUserDataProvider>(timers);
        repository = std::make_unique<UserRepository>(provider, factory);
    }
    ~UserRepositoryTest() override
    {
        ServiceLocator::resetForTesting();
        // GlobalData outlives the fixture, so a user left here would show up in the next test.
        GlobalData::instance().user = {};
    }

    // Reads the raw documents past the repository, because a user read through it has the
    // credentials filled in again and would not show where they are kept.
    std::vector<std::string> storedDocuments() const
    {
        std::vector<std::string> docs;
        for (const auto& doc : db->queryDocs(QStringLiteral("UserSchema"), DbQuery::all())) {
            docs.push_back(doc.dump());
        }
        return docs;
    }

    TempDb temp;
    TestProtectedSettings settings;
    std::shared_ptr<VirtualTimers> timers = std::make_shared<VirtualTimers>(1'714'557'600'000ms);
    std::shared_ptr<MemorySecureStore> store = std::make_shared<MemorySecureStore>();
    std::shared_ptr<SwitchableEnvironment> environment = std::make_shared<SwitchableEnvironment>();
    // Default initialisers run in declaration order, so timers, store, environment and settings
    // have to stand above the factory that is built from them.
    std::shared_ptr<UserFactory> factory = std::make_shared<UserFactory>(
        environment, settings.handler, std::make_shared<UserCredentialStore>(store), timers);
    std::shared_ptr<Db> db;
    std::shared_ptr<DbUserDataProvider> provider;
    std::unique_ptr<UserRepository> repository;
};

} // namespace

TEST_F(UserRepositoryTest, TheFirstCurrentUserIsTheAnonymousOneStoredOnce)
{
    // Asking for the last user creates nothing; it is getCurrentUser that makes and stores the
    // anonymous one.
    EXPECT_FALSE(waitForTask(repository->getLastUser()).has_value());
    const User current = waitForTask(repository->getCurrentUser());
    EXPECT_EQ(current.id(), QStringLiteral("e83a55af-2028-37d4-f63d-e98b3b72dcd1"));
    EXPECT_EQ(current.email(), QStringLiteral("anonymous@example.test"));
    EXPECT_EQ(current.userName(), QStringLiteral("anonymous_sra_production"));
    EXPECT_EQ(current.password(), QStringLiteral("production-pa55"));
    EXPECT_TRUE(current.isAnonymousUser());
    EXPECT_EQ(current.timestamp(), utc(timers->now()));
    EXPECT_EQ(GlobalData::instance().user.email, QStringLiteral("anonymous@example.test"));

    // Time moves on so that a second creation or a rewrite would show. An unchanged time stamp and
    // a count of 1 mean that the stored user was simply read.
    timers->advance(5min);
    const User again = waitForTask(repository->getCurrentUser());
    EXPECT_EQ(again.id(), current.id());
    EXPECT_EQ(again.timestamp(), current.timestamp());
    EXPECT_EQ(db->count<UserSchema>(), 1u);
}

TEST_F(UserRepositoryTest, UpdatingTheTokensKeepsTheCurrentUserNewest)
{
    InitialisedLogCapture log;
    waitForTask(repository->addUser(individual(QStringLiteral("a"))));
    // Steps of a second keep the time stamps apart, so this test does not depend on how users of
    // the same instant are ordered; the next one covers that.
    timers->advance(1s);
    waitForTask(repository->addUser(individual(QStringLiteral("b"))));
    EXPECT_EQ(waitForTask(repository->getCurrentUser()).id(), QStringLiteral("b"));

    // An update renews the time stamp, so "a" becomes current and stays so with its new tokens.
    timers->advance(1s);
    // The user is written back unchanged, so nothing but the renewed time stamp can make it
    // current.
    const std::optional<User> a = waitForTask(repository->getUser(QStringLiteral("a")));
    ASSERT_TRUE(a.has_value());
    waitForTask(repository->updateUser(*a));
    timers->advance(1s);
    const User updated = waitForTask(
        repository->updateCurrentUserToken(QStringLiteral("new-access"), QStringLiteral("new-refresh")));
    EXPECT_EQ(updated.id(), QStringLiteral("a"));
    EXPECT_EQ(updated.timestamp(), utc(timers->now()));

    const User current = waitForTask(repository->getCurrentUser());
    EXPECT_EQ(current.id(), QStringLiteral("a"));
    EXPECT_EQ(current.accessToken(), QStringLiteral("new-access"));
    EXPECT_EQ(current.refreshToken(), QStringLiteral("new-refresh"));
    EXPECT_EQ(current.password(), QStringLiteral("pw-a"));
    EXPECT_EQ(log.messagesContaining(QStringLiteral("Updated user token")),
        QStringList { QStringLiteral("[User] Updated user token : gm") });
}

// The newest user is the current one; a clock that stands still or was set back must not keep a
// former user current.
TEST_F(UserRepositoryTest, AddedAndUpdatedUsersBecomeCurrentWhateverTheClockSays)
{
    // Written while the clock ran an hour ahead.
    const User ahead = waitForTask(repository->addUser(
        individual(QStringLiteral("a")).copyWith(std::nullopt, std::nullopt, utc(timers->now() + 1h))));
    EXPECT_EQ(ahead.timestamp(), utc(timers->now() + 1h));

    const User b = waitForTask(repository->addUser(individual(QStringLiteral("b"))));
    EXPECT_EQ(waitForTask(repository->getCurrentUser()).id(), QStringLiteral("b"));
    // The clock is an hour behind the stamp of "a", so the clock's own time would leave "a"
    // current. "b" has to get a stamp later than the newest one stored.
    EXPECT_GT(*b.timestamp(), *ahead.timestamp());

    // Same instant again.
    waitForTask(repository->updateUser(ahead));
    // ahead still carries its first time stamp, which is older than that of "b"; "a" can become
    // current only because the update gives it a newer one.
    EXPECT_EQ(waitForTask(repository->getCurrentUser()).id(), QStringLiteral("a"));
    const User c = waitForTask(repository->addUser(individual(QStringLiteral("c"))));
    EXPECT_EQ(waitForTask(repository->getCurrentUser()).id(), QStringLiteral("c"));

    // Tokens for a user who is not current leave it where it is.
    waitForTask(repository->updateUserToken(QStringLiteral("b"), QStringLiteral("x"), QStringLiteral("y")));
    // updateUserToken must not renew the time stamp of "b", whereas updateCurrentUserToken does
    // renew that of its user, who is current anyway.
    EXPECT_EQ(waitForTask(repository->getCurrentUser()).id(), QStringLiteral("c"));
    EXPECT_EQ(waitForTask(repository->getCurrentUser()).timestamp(), c.timestamp());
}

TEST_F(UserRepositoryTest, CredentialsStayOutOfTheDatabaseAndGoWithTheirUsers)
{
    // All three are added at the same virtual instant; the last one, "c", is current, so the tok-
    // tokens below go to it.
    for (const QString& id : { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") }) {
        waitForTask(repository->addUser(individual(id)));
    }
    waitForTask(repository->updateCurrentUserToken(QStringLiteral("tok-x"), QStringLiteral("tok-y")));
    ASSERT_EQ(storedDocuments().size(), 3u);
    for (const std::string& doc : storedDocuments()) {
        for (const char* secret : { "pw-", "access-", "refresh-", "tok-" }) {
            EXPECT_EQ(doc.find(secret), std::string::npos) << doc;
        }
    }
    // Three users with a password, an access token and a refresh token each make 9 entries; the
    // token update overwrites two and adds none. Deleting "b" takes away its 3 and leaves 6.
    EXPECT_EQ(store->values.size(), 9);

    waitForTask(repository->deleteUser(QStringLiteral("b")));
    EXPECT_FALSE(waitForTask(repository->getUser(QStringLiteral("b"))).has_value());
    EXPECT_EQ(store->values.size(), 6);
    // Deleting what is not there does nothing.
    waitForTask(repository->deleteUser(QStringLiteral("b")));

    waitForTask(repository->deleteAllUsers());
    EXPECT_EQ(db->count<UserSchema>(), 0u);
    // A failure prints the keys only, so no credential gets into the test output.
    EXPECT_TRUE(store->values.isEmpty()) << store->values.keys().join(QLatin1Char(' ')).toStdString();
}

TEST_F(UserRepositoryTest, AddingReplacesByIdAndSetsTheUserFacts)
{
    const User signingIn
        = factory->createLoggingUser(QStringLiteral("gm@example.test"), QStringLiteral("typed"));
    const User stored = waitForTask(repository->addUser(signingIn));
    EXPECT_EQ(stored.id(), QStringLiteral("temp-id"));
    // createLoggingUser leaves the user name unset. Once stored, the user reads back as "unknown",
    // while GlobalData gets an empty name.
    EXPECT_EQ(stored.userName(), QStringLiteral("unknown"));
    EXPECT_EQ(GlobalData::instance().user.email, QStringLiteral("gm@example.test"));
    EXPECT_EQ(GlobalData::instance().user.userName, QString());

    // Has the same id as the stored user but neither name nor tokens, so anything left over from
    // the first one would show.
    const User replaced = waitForTask(repository->addUser(User(QStringLiteral("temp-id"),
        QStringLiteral("other@example.test"), QStringLiteral("typed2"), std::nullopt, false)));
    EXPECT_EQ(replaced.email(), QStringLiteral("other@example.test"));
    EXPECT_EQ(replaced.password(), QStringLiteral("typed2"));
    // A user without tokens leaves none behind from the one it replaced.
    EXPECT_FALSE(replaced.accessToken().has_value());
    EXPECT_EQ(db->count<UserSchema>(), 1u);
}

TEST_F(UserRepositoryTest, TheFactoryMakesEachKindOfUser)
{
    environment->name = QStringLiteral("staging");
    const User anonymous = factory->createAnonymousUser();
    EXPECT_EQ(anonymous.userName(), QStringLiteral("anonymous_sra_staging"));
    EXPECT_EQ(anonymous.password(), QStringLiteral("staging-pa55"));

    const User signingIn = factory->createLoggingUser(QStringLiteral("gm"), QStringLiteral("typed"));
    EXPECT_TRUE(signingIn.isTemp());
    EXPECT_EQ(signingIn.email(), QStringLiteral("gm"));
    EXPECT_EQ(signingIn.userName(), std::nullopt);
    EXPECT_FALSE(signingIn.isAnonymous());
    EXPECT_EQ(signingIn.timestamp(), utc(timers->now()));

    struct Case {
        const char* customer;
        bool anonymous;
    };
    // A missing "anonymous" and an explicit null both have to read as false, so that neither makes
    // the conversion fail.
    for (const Case& c : std::vector<Case> { { R"({"id":"c-1","email":"e@x.test","username":"gm"})", false },
             { R"({"id":"c-1","email":"e@x.test","username":"gm","anonymous":null})", false },
             { R"({"id":"c-1","email":"e@x.test","username":"gm","anonymous":true})", true } }) {
        const User user = factory->createUserfromCustomerDetail(
            CustomerDetailDto::fromJson(json(c.customer)), QStringLiteral("typed"));
        EXPECT_EQ(user.id(), QStringLiteral("c-1")) << c.customer;
        EXPECT_EQ(user.email(), QStringLiteral("e@x.test"));
        EXPECT_EQ(user.userName(), QStringLiteral("gm"));
        EXPECT_EQ(user.password(), QStringLiteral("typed"));
        EXPECT_EQ(user.isAnonymous(), c.anonymous) << c.customer;
        EXPECT_EQ(user.timestamp()->timeSpec(), Qt::UTC);
    }
    // The id is absent here, and turning the text into a user must throw rather than yield one
    // with an empty id.
    EXPECT_THROW(factory->createUserfromCustomerDetail(
                     CustomerDetailDto::fromJson(json(R"({"email":"e@x.test","username":"gm"})")), QString()),
        SRException);
}

TEST(DbUserDataProvider, TakesTheDatabaseFromTheServiceLocator)
{
    // A plain TEST without the fixture, so nothing registers a Db; it counts on earlier fixtures
    // having reset the locator. The exception is caught by hand because its message is checked
    // too, and FAIL is reached only if the constructor did not throw.
    try {
        DbUserDataProvider provider;
        FAIL() << "made without a database";
    } catch (const SRException& error) {
        EXPECT_EQ(error.message(), QStringLiteral("ServiceLocator: Db is not registered"));
    }
}
