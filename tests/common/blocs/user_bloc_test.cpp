/*
 * Drives the user holder through start-up, individual logins and anonymous logins, and checks the
 * state it ends in, the user records left in the database, the requests made and the lines logged.
 * Events go in through the bloc's add(); a listener notes the name of each new state in seen, and
 * the wait helpers run the event loop until the wanted state is there. Two wrappers stand between
 * the bloc and the real alias service and user repository, and their switches must be set before
 * the event that should meet the fault. A login first stores a temporary record with the typed
 * credentials, has the back end confirm the account, and then removes the other users and the
 * private aliases. Tests of logins build on a finished start-up, because a login sent earlier is
 * ignored.
 */
#include "common/blocs/user/user_bloc.h"
#include "common/exception_handling/exceptions/http_exceptions.h"
#include "common/exception_handling/exceptions/network_exceptions.h"
#include "common/models/local_asset/local_asset.h"
#include "common/services/alias/alias_service.h"
#include "common/utils/private_assets.h"
#include "common/services/backend_client/backend_client_fixture.h"
#include "common/services/usage_tracking/usage_tracker.h"
#include "support/alias_service_parts.h"
#include "support/reported_errors.h"
#include "support/usage_recorder.h"

#include <QTest>

#include <algorithm>
#include <vector>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// The number of requests to this path shows whether the bloc asked the back end about the user or
// decided from the stored record alone.
const QString kCustomerPath = QStringLiteral("/api/v1/customer");
const QString kAnonymousId = QString::fromLatin1(UserFactory::kAnonymousUserId);
// The id of the temporary record of a login under way. After a failed login the record is gone
// from the database, but the error state still holds a user with this id.
const QString kTempId = QString::fromLatin1(User::kTempId);

// The real service, counting the deletions of private aliases and failing them when told to.
class RecordingAliasService final : public AliasService {
public:
    using AliasService::AliasService;

    QCoro::Task<void> deleteAllPrivateAliases() override
    {
        // Counted before the fault is raised, so a deletion that fails is still seen as attempted.
        ++privateDeletes;
        if (failPrivateDeletes) {
            throw SRException(QStringLiteral("private alias folder is locked"));
        }
        co_await AliasService::deleteAllPrivateAliases();
    }

    int privateDeletes = 0;
    bool failPrivateDeletes = false;
};

// The real repository with two faults to switch on: the record just signed in is gone when read
// back, and removing the other users fails.
class InterposedUsers final : public IUserRepository {
public:
    explicit InterposedUsers(std::shared_ptr<IUserRepository> inner)
        : m_inner(std::move(inner))
    {
    }

    QCoro::Task<User> getCurrentUser() override { return m_inner->getCurrentUser(); }
    QCoro::Task<std::optional<User>> getLastUser() override
    {
        // The counter stands first in the condition, so it rises on each read whether or not the
        // fault is switched on. Only the second read empties the table, and it does so before
        // reading, so that this same read already finds nobody.
        if (++lastUserReads == 2 && emptyOnSecondRead) {
            co_await m_inner->deleteAllUsers();
        }
        co_return co_await m_inner->getLastUser();
    }
    QCoro::Task<std::optional<User>> getUser(QString id) override
    {
        // The record stays in the database and is merely hidden from this lookup; other ids pass
        // through.
        if (forgetTemp && id == kTempId) {
            co_return std::nullopt;
        }
        co_return co_await m_inner->getUser(id);
    }
    QCoro::Task<User> addUser(User user) override
    {
        // Noted before the move below, after which the user must no longer be asked.
        const bool temp = user.isTemp();
        User added = co_await m_inner->addUser(std::move(user));
        if (temp && renewAfterTemp.has_value()) {
            // Written after the temporary record, so the former account's record is the one
            // updated last when the login goes on.
            co_await m_inner->updateUser(*renewAfterTemp);
        }
        co_return added;
    }
    QCoro::Task<User> updateUser(User user) override { return m_inner->updateUser(std::move(user)); }
    QCoro::Task<User> updateCurrentUserToken(QString access, QString refresh) override
    {
        return m_inner->updateCurrentUserToken(std::move(access), std::move(refresh));
    }
    QCoro::Task<std::optional<User>> updateUserToken(QString id, QString access, QString refresh) override
    {
        return m_inner->updateUserToken(std::move(id), std::move(access), std::move(refresh));
    }
    QCoro::Task<void> deleteUser(QString id) override { return m_inner->deleteUser(std::move(id)); }
    QCoro::Task<void> deleteAllUsers() override { return m_inner->deleteAllUsers(); }
    QCoro::Task<void> deleteOtherUsers(QString keptId) override
    {
        // Thrown before the inner repository is called, so not one record is removed; the cleanup
        // test counts on finding all three afterwards.
        if (failDeleteOthers) {
            throw SRException(QStringLiteral("user table is locked"));
        }
        co_await m_inner->deleteOtherUsers(std::move(keptId));
    }

    bool forgetTemp = false;
    // Renewed right after a logging user is stored, as an overlapping start-up check does.
    std::optional<User> renewAfterTemp;
    bool failDeleteOthers = false;
    // Every user is gone by the time the holder reads the last user a second time.
    bool emptyOnSecondRead = false;
    int lastUserReads = 0;

private:
    std::shared_ptr<IUserRepository> m_inner;
};

// Works for each alternative of the variant through its kTypeName. The names serve both as entries
// in seen and as text in failed assertions.
QString stateName(const UserStates& state)
{
    return std::visit([](const auto& held) { return QString::fromLatin1(held.kTypeName); }, state);
}

// The user holder over the real back-end client on the loopback back end and the real user
// repository on an encrypted database.
class UserBlocTest : public BackendClientTest {
public:
    UserBlocTest()
    {
        // The tracker is a single shared instance, so the recorder has to be registered with it
        // for login events to arrive in usage->record.
        UsageTracker::instance().registerApplication(usage);
        // The customer record deliberately has no "id" field: the password is accepted, but the
        // answer names no user to store.
        backend.addAccount(
            { QStringLiteral("noid"), QStringLiteral("noid@example.test"), QStringLiteral("pw-2"),
                Json { { "email", "noid@example.test" }, { "username", "noid" }, { "anonymous", false } } });
    }

    // Runs the event loop for up to 20 seconds until the condition holds. A timeout is a fatal
    // failure, but it leaves only this function, so callers carry on. The events drained
    // afterwards let work queued behind the awaited state finish before the test looks at records
    // and logs.
    void waitUntil(const std::function<bool()>& done)
    {
        ASSERT_TRUE(QTest::qWaitFor(done, 20000)) << "last state: " << stateName(bloc.state()).toStdString();
        drainEvents();
    }
    template <typename S> void waitFor()
    {
        waitUntil([this] { return std::holds_alternative<S>(bloc.state()); });
    }
    // Starts up and waits for the outcome.
    void initiate()
    {
        bloc.add(UserInitiated());
        // Both states are excluded because the bloc is still in UserInitial until the event is
        // handled. A start that ends in UserInitial would therefore time out here and needs the
        // next helper.
        waitUntil([this] {
            return !std::holds_alternative<UserInitializing>(bloc.state())
                && !std::holds_alternative<UserInitial>(bloc.state());
        });
    }
    // UserInitial is both the state before the start and the expected end, so the state alone
    // proves nothing. Having seen UserInitializing shows that the start really ran and came back.
    void initiateExpectingInitial()
    {
        bloc.add(UserInitiated());
        waitUntil([this] {
            return seen.contains(QStringLiteral("UserInitializing"))
                && std::holds_alternative<UserInitial>(bloc.state());
        });
    }
    // A login that goes to the back end, and its end.
    template <typename S> void login(const QString& name, const QString& password)
    {
        // Gives the new records a later time than those already stored. The tests about logins in
        // the same instant use their own helper, which leaves this out.
        timers->advance(1s);
        // Cleared before the event, so that the wait below cannot be met by a former login: a
        // signed-in bloc may already be in the wanted state, and only a new UserIndividualLogging
        // entry shows that this login ran.
        seen.clear();
        bloc.add(UserIndividualLoggedIn(name, password));
        waitUntil([this] {
            return seen.contains(QStringLiteral("UserIndividualLogging"))
                && std::holds_alternative<S>(bloc.state());
        });
    }
    // To be called only in a state that carries a user, such as UserLoggedInState or
    // UserReLoginState. The reference points into the bloc's current state, so it must not be kept
    // across a change of state.
    const User& user() const
    {
        const UserAuthorized* authorized = authorizedState(bloc.state());
        EXPECT_NE(authorized, nullptr) << stateName(bloc.state()).toStdString();
        return authorized->user;
    }
    // Reads the database through a provider of its own, past the interposed repository, so the
    // faults switched on there do not distort the result.
    std::vector<QString> storedIds() { return DbUserDataProvider(timers).userIds(); }
    // Errors that reached the central handler, harmless kinds (network, credentials) included.
    qsizetype reported() const
    {
        // Adds up two places, because the handler logs harmless kinds as ignored instead of
        // listing them among the texts. A test that expects 0 thus rules out both.
        return errors.texts().size()
            + errors.capture.messagesContaining(QStringLiteral("Exception ignored. Type: ")).size();
    }
    int customerRequests() const { return backend.count(kCustomerPath); }

    // Members are built in this order and destroyed in reverse: the log capture is there before
    // the bloc is made, the wrappers before the bloc that uses them, and seen before the listener
    // that writes to it.
    ReportedErrors errors { true };
    std::shared_ptr<sonorell::testing::RecordingApplication> usage
        = std::make_shared<sonorell::testing::RecordingApplication>();
    AliasServiceParts aliasParts;
    std::shared_ptr<RecordingAliasService> aliases = std::make_shared<RecordingAliasService>(
        aliasParts.factory, aliasParts.repository, aliasParts.files);
    std::shared_ptr<InterposedUsers> interposed = std::make_shared<InterposedUsers>(users);
    UserBloc bloc { api, authenticator, factory, interposed, aliases };
    QStringList seen;
    // Notes the states that follow the subscription; the initial state is not among them, so the
    // first entry after a start is UserInitializing.
    BlocBase::Subscription subscription
        = bloc.listen([this](const UserStates& state) { seen << stateName(state); });
};

// With an empty database the anonymous user is made locally, so neither a customer nor a token
// request may reach the back end.
TEST_F(UserBlocTest, FirstStartStoresTheAnonymousUserWithoutARequest)
{
    initiate();

    ASSERT_TRUE(std::holds_alternative<UserLoggedInState>(bloc.state()));
    EXPECT_EQ(user().id(), kAnonymousId);
    EXPECT_EQ(storedIds(), std::vector<QString> { kAnonymousId });
    EXPECT_EQ(customerRequests(), 0);
    EXPECT_EQ(backend.tokenRequestCount(), 0);
    EXPECT_EQ(seen, QStringList({ "UserInitializing", "UserLoggedInState" }));
    EXPECT_EQ(errors.capture.messagesContaining(QStringLiteral("Last user name  : null")).size(), 1);
}

TEST_F(UserBlocTest, StoredAnonymousUserIsNotVerifiedButRenewed)
{
    const User stored = store(factory->createAnonymousUser());
    // The clock must move before the start, since the renewed timestamp is required to be strictly
    // later than the stored one.
    timers->advance(5s);

    initiate();

    ASSERT_TRUE(std::holds_alternative<UserLoggedInState>(bloc.state()));
    EXPECT_EQ(user().id(), kAnonymousId);
    EXPECT_GT(*user().timestamp(), *stored.timestamp());
    EXPECT_EQ(customerRequests(), 0);
    EXPECT_TRUE(errors.capture.messagesContaining(QStringLiteral("Verifying stored credentials")).isEmpty());
}

TEST_F(UserBlocTest, StoredIndividualUserIsVerifiedByOneCustomerRequest)
{
    // Real tokens from the back end, so the stored access token is accepted and one customer
    // request settles the start.
    const LoopbackBackend::Tokens tokens = backend.signIn(QStringLiteral("gm"));
    store(gm(tokens.access, tokens.refresh));

    initiate();

    ASSERT_TRUE(std::holds_alternative<UserLoggedInState>(bloc.state()));
    EXPECT_EQ(user().id(), "c-1");
    EXPECT_EQ(customerRequests(), 1);
    EXPECT_EQ(errors.capture.messagesContaining(QStringLiteral("Verifying stored credentials")).size(), 1);
    EXPECT_EQ(
        errors.capture.messagesContaining(QStringLiteral("Last user email : gm@example.test")).size(), 1);
    EXPECT_TRUE(errors.texts().isEmpty());
}

TEST_F(UserBlocTest, RejectedStoredCredentialsAskForANewLoginWithoutReport)
{
    staleGm();
    // Both ways to new tokens have to be refused, the refresh token and the stored password. If
    // either grant worked, the start would end signed in.
    backend.failNextGrant(QStringLiteral("refresh_token"), 400);
    backend.failNextGrant(QStringLiteral("password"), 401);

    initiate();

    ASSERT_TRUE(std::holds_alternative<UserReLoginState>(bloc.state()))
        << stateName(bloc.state()).toStdString();
    EXPECT_EQ(user().id(), "c-1");
    EXPECT_EQ(
        errors.capture.messagesContaining(QStringLiteral("Invalid credentials - re-login required")).size(),
        1);
    // Zero even among the ignored kinds: refused credentials are an expected outcome here and are
    // not passed to the central handler.
    EXPECT_EQ(reported(), 0);
}

TEST_F(UserBlocTest, RejectedCredentialsWithNoUserLeftGoBackToInitial)
{
    staleGm();
    backend.failNextGrant(QStringLiteral("refresh_token"), 400);
    backend.failNextGrant(QStringLiteral("password"), 401);
    // The first read finds the user to verify; the second, after the refusal, finds nobody. With
    // no user to ask for a new login, the bloc must return to UserInitial instead of
    // UserReLoginState.
    interposed->emptyOnSecondRead = true;

    initiateExpectingInitial();

    EXPECT_EQ(seen, QStringList({ "UserInitializing", "UserInitial" }));
}

TEST_F(UserBlocTest, NetworkFailureAtStartIsAnInitialErrorAndReported)
{
    staleGm();
    // Set before the start, so the verification fails for want of a connection and not because of
    // the credentials, and the result is an error state rather than a re-login.
    online = false;

    initiate();

    const auto* failed = std::get_if<UserInitialError>(&bloc.state());
    ASSERT_NE(failed, nullptr) << stateName(bloc.state()).toStdString();
    EXPECT_EQ(errorTypeName(failed->error), "SRNetworkException");
    EXPECT_FALSE(failed->errorMessage.isEmpty());
    EXPECT_EQ(reported(), 1);
    // No login is accepted in this state.
    bloc.add(UserAnonymousLoggedIn());
    drainEvents();
    EXPECT_TRUE(std::holds_alternative<UserInitialError>(bloc.state()));
}

TEST_F(UserBlocTest, InterruptedLoginIsCompletedAtTheNextStart)
{
    store(factory->createAnonymousUser());
    // Leaves the database as a login broken off midway would: the anonymous user plus the
    // temporary record with the typed name and password. The start must pick up the temporary one
    // and turn it into the account c-1.
    store(factory->createLoggingUser(QStringLiteral("gm@example.test"), QStringLiteral("a+b c")));
    // The program starts again later.
    timers->advance(1min);

    initiate();

    ASSERT_TRUE(std::holds_alternative<UserLoggedInState>(bloc.state()))
        << stateName(bloc.state()).toStdString();
    EXPECT_EQ(user().id(), "c-1");
    EXPECT_EQ(user().userName(), "gm");
    EXPECT_EQ(current().id(), "c-1");
    // The tokens of the verification's password grant came along.
    ASSERT_TRUE(user().accessToken().has_value());
    EXPECT_TRUE(backend.issuedTokens().contains(*user().accessToken()));
    // The temporary record has no tokens yet, so a single password grant has to be enough for the
    // whole completion.
    EXPECT_EQ(backend.tokenRequestCount(), 1);
}

// Starts each test signed in as the anonymous user. This happens in the constructor, so the
// constructors of derived fixtures can already log in themselves.
class UserLoginTest : public UserBlocTest {
public:
    UserLoginTest() { initiate(); }
};

TEST_F(UserLoginTest, LoginLeavesExactlyTheNewUserWithTheLoginsTokens)
{
    // The password holds a plus sign and a space, which form encoding treats specially; a mistake
    // in the encoding would make the back end refuse it.
    login<UserLoggedInState>(QStringLiteral("gm"), QStringLiteral("a+b c"));

    EXPECT_EQ(seen, QStringList({ "UserIndividualLogging", "UserLoggedInState" }));
    EXPECT_EQ(user().id(), "c-1");
    // Exactly one id: the anonymous user and the temporary record must both be gone.
    EXPECT_EQ(storedIds(), std::vector<QString> { QStringLiteral("c-1") });
    const User stored = current();
    EXPECT_EQ(stored.id(), "c-1");
    EXPECT_EQ(stored.password(), "a+b c");
    ASSERT_EQ(backend.tokenForms().size(), 1);
    EXPECT_EQ(LoopbackBackend::formValue(backend.tokenForms().at(0), QStringLiteral("username")), "gm");
    ASSERT_TRUE(stored.accessToken() && stored.refreshToken());
    // Both stored tokens must be ones the back end issued, and since a single token form was sent
    // above, they come from the login's own grant.
    EXPECT_TRUE(backend.issuedTokens().contains(*stored.accessToken()));
    EXPECT_TRUE(backend.issuedTokens().contains(*stored.refreshToken()));
    EXPECT_EQ(aliases->privateDeletes, 1);
    EXPECT_EQ(bloc.lastLoginName(), "gm");
    EXPECT_EQ(bloc.lastLoginPassword(), "a+b c");
    EXPECT_TRUE(usage->record.contains(QStringLiteral("LoggedIn|User: gm")));
    EXPECT_EQ(
        errors.capture.messagesContaining(QStringLiteral("Login: Dedicated user logged-in:")).size(), 1);
    // The password never reaches the log, not even through the observer's event lines.
    for (const QString& line : errors.capture.messages()) {
        EXPECT_FALSE(line.contains(QStringLiteral("a+b c"))) << line.toStdString();
    }
}

TEST_F(UserLoginTest, ALoginRemovesThePrivateContentOfTheFormerAccount)
{
    // Each call stores an alias record and places a file in the matching asset directory, so a
    // deletion can be checked in the database and on disk separately.
    const auto location = [this](const QString& code, const QString& id, bool isPrivate) {
        const AliasModel model({ .aliasIsPrivate = isPrivate,
            .name = code,
            .tags = { QStringLiteral("aliasProductionCode=") + code } });
        waitForTask(aliasParts.aliasData->create(Alias(model,
            std::make_shared<const LocalAsset>(
                AssetVariantFields { UuidValue(id), isPrivate ? std::nullopt : std::optional<qint64>(5),
                    QStringLiteral("hash"), code, code },
                code, std::nullopt, std::vector<LocalSituation> {}))));
        aliasParts.place(PrivateAssets::assetDirectory(id, isPrivate) + QStringLiteral("/a.kesamodel"));
    };
    location(QStringLiteral("PRIVATE"), QStringLiteral("0a000000-0000-4000-8000-000000000001-p"), true);
    location(QStringLiteral("PUBLIC"), QStringLiteral("0a000000-0000-4000-8000-000000000002"), false);

    login<UserLoggedInState>(QStringLiteral("gm"), QStringLiteral("a+b c"));

    EXPECT_FALSE(waitForTask(aliasParts.aliasData->read(QStringLiteral("PRIVATE"))).has_value());
    EXPECT_FALSE(aliasParts.exists(QStringLiteral("private/0a000000-0000-4000-8000-000000000001-p")));
    // The public alias is the counterpart: the clean-up must pick by privacy and not empty the
    // whole table or folder.
    EXPECT_TRUE(waitForTask(aliasParts.aliasData->read(QStringLiteral("PUBLIC"))).has_value());
    EXPECT_TRUE(aliasParts.exists(QStringLiteral("0a000000-0000-4000-8000-000000000002/a.kesamodel")));
}

TEST_F(UserLoginTest, WrongPasswordKeepsTheFormerUserAndRemovesTheLoggingOne)
{
    login<UserAuthorizedError>(QStringLiteral("gm"), QStringLiteral("wrong"));

    const auto& failed = std::get<UserAuthorizedError>(bloc.state());
    EXPECT_EQ(errorTypeName(failed.error), "InvalidUserCredentialException");
    EXPECT_EQ(failed.user.id(), kTempId);
    // The temporary record is removed again and the anonymous user stays, so a failed login leaves
    // the database as it was before.
    EXPECT_EQ(storedIds(), std::vector<QString> { kAnonymousId });
    EXPECT_EQ(current().id(), kAnonymousId);
    // The private content belongs to the user who remains signed in on disk, so the clean-up may
    // run only after a login has succeeded.
    EXPECT_EQ(aliases->privateDeletes, 0);
    EXPECT_EQ(reported(), 1);
    EXPECT_EQ(bloc.lastLoginPassword(), "wrong");
}

TEST_F(UserLoginTest, CustomerRecordWithoutIdFailsTheLogin)
{
    // The password is right, so the failure comes from the customer answer without an id, not from
    // the sign-in. The former user must survive this kind of failure too.
    login<UserAuthorizedError>(QStringLiteral("noid"), QStringLiteral("pw-2"));

    EXPECT_EQ(storedIds(), std::vector<QString> { kAnonymousId });
    EXPECT_EQ(aliases->privateDeletes, 0);
    EXPECT_EQ(errors.texts().size(), 1);
}

TEST_F(UserLoginTest, MissingLoggingRecordEndsInAnError)
{
    // Switched on after the start-up; the login stores its temporary record and then cannot find
    // it again. This must end in an error state rather than leave the bloc in
    // UserIndividualLogging.
    interposed->forgetTemp = true;

    login<UserAuthorizedError>(QStringLiteral("gm"), QStringLiteral("a+b c"));

    EXPECT_EQ(
        std::get<UserAuthorizedError>(bloc.state()).errorMessage.contains("Login skipped: tempUser == null"),
        true)
        << std::get<UserAuthorizedError>(bloc.state()).errorMessage.toStdString();
    EXPECT_EQ(storedIds(), std::vector<QString> { kAnonymousId });
    EXPECT_EQ(
        errors.capture.messagesContaining(QStringLiteral("Login skipped: tempUser == null")).size() >= 1,
        true);
    EXPECT_EQ(errors.texts().size(), 1);
}

// A login right after the former one, or after the clock was set back, must still sign in the
// typed account: the former account's token must not answer for it.
struct FollowingLogin {
    const char* name;
    // How much later than now the former account's record was stamped.
    std::chrono::milliseconds formerAhead;
};

class UserFollowingLoginTest : public UserLoginTest, public ::testing::WithParamInterface<FollowingLogin> {
public:
    // The base has already started up; this adds a second account and signs in the first, so that
    // each test begins with gm as the former account.
    UserFollowingLoginTest()
    {
        backend.addAccount(
            { QStringLiteral("bard"), QStringLiteral("bard@example.test"), QStringLiteral("pw-3"),
                Json { { "id", "c-2" }, { "email", "bard@example.test" }, { "username", "bard" },
                    { "anonymous", false } } });
        login<UserLoggedInState>(QStringLiteral("gm"), QStringLiteral("a+b c"));
        if (GetParam().formerAhead.count() > 0) {
            const User former = current();
            // Stores the same account again with a later timestamp. With one hour ahead, the
            // record is stamped 3,600,000 ms after the current clock, just as if the clock had
            // been set back by an hour since the sign-in.
            waitForTask(users->addUser(former.copyWith(
                std::nullopt, std::nullopt, timers->nowUtc().addMSecs(GetParam().formerAhead.count()))));
        }
    }
    // Sent in the same instant as the former sign-in: the clock does not move.
    template <typename S> void loginNow(const QString& name, const QString& password)
    {
        seen.clear();
        bloc.add(UserIndividualLoggedIn(name, password));
        // Waits for either outcome and checks the wanted one afterwards. A login that ends the
        // wrong way then fails at once with the name of its state, not after the full timeout.
        waitUntil([this] {
            return seen.contains(QStringLiteral("UserIndividualLogging"))
                && (std::holds_alternative<UserLoggedInState>(bloc.state())
                    || std::holds_alternative<UserAuthorizedError>(bloc.state()));
        });
        ASSERT_TRUE(std::holds_alternative<S>(bloc.state())) << stateName(bloc.state()).toStdString();
    }
};

TEST_P(UserFollowingLoginTest, ChecksThePasswordAndSignsInTheTypedAccount)
{
    // The wrong password comes first because it exposes the mix-up: if gm's token answered for the
    // new login, no password would be checked and the login would appear to succeed. The macro
    // stops the test if the helper failed, since the std::get below needs the error state.
    ASSERT_NO_FATAL_FAILURE(loginNow<UserAuthorizedError>(QStringLiteral("bard"), QStringLiteral("wrong")));
    EXPECT_EQ(
        errorTypeName(std::get<UserAuthorizedError>(bloc.state()).error), "InvalidUserCredentialException");
    EXPECT_EQ(storedIds(), std::vector<QString> { QStringLiteral("c-1") });
    EXPECT_EQ(current().id(), "c-1");

    ASSERT_NO_FATAL_FAILURE(loginNow<UserLoggedInState>(QStringLiteral("bard"), QStringLiteral("pw-3")));
    EXPECT_EQ(user().id(), "c-2");
    EXPECT_EQ(storedIds(), std::vector<QString> { QStringLiteral("c-2") });
    const User stored = current();
    EXPECT_EQ(stored.id(), "c-2");
    EXPECT_EQ(stored.password(), "pw-3");
    ASSERT_TRUE(stored.accessToken().has_value());
    // Having a token is not enough; the back end must have issued it to bard and not to gm.
    EXPECT_EQ(backend.accountOfToken(*stored.accessToken()), "bard");
}

TEST_P(UserFollowingLoginTest, AnAnswerForAnotherAccountIsNoLogin)
{
    // The former account, gm, is updated right after bard's temporary record is stored. The
    // password for bard is correct, so the login must fail solely because the answer belongs to
    // another account.
    interposed->renewAfterTemp = current();

    ASSERT_NO_FATAL_FAILURE(loginNow<UserAuthorizedError>(QStringLiteral("bard"), QStringLiteral("pw-3")));
    EXPECT_TRUE(std::get<UserAuthorizedError>(bloc.state()).errorMessage.contains("not verified"));
    EXPECT_EQ(storedIds(), std::vector<QString> { QStringLiteral("c-1") });
    EXPECT_EQ(current().id(), "c-1");
    // Still gm's own password: bard's "pw-3" must not have been written into the former account's
    // record.
    EXPECT_EQ(current().password(), "a+b c");
}

// Zero leaves the former record's stamp equal to the current time, and one hour puts it in the
// future, so a later login is the older record by its stamp.
INSTANTIATE_TEST_SUITE_P(Timing, UserFollowingLoginTest,
    ::testing::Values(FollowingLogin { "SameInstant", std::chrono::milliseconds(0) },
        FollowingLogin { "ClockSetBack", std::chrono::hours(1) }),
    [](const auto& info) { return std::string(info.param.name); });

struct CleanupFault {
    const char* name;
    bool failUsers;
    bool failAliases;
    // The ids still stored afterwards. They must be listed in ascending order, because the test
    // sorts what it reads before comparing.
    std::vector<QString> left;
};

class UserLoginCleanupTest : public UserLoginTest, public ::testing::WithParamInterface<CleanupFault> { };

// The account is already confirmed when the clean-up starts, so a fault there is reported once but
// must not undo the login.
TEST_P(UserLoginCleanupTest, FailingCleanUpIsReportedAndTheLoginStillEnds)
{
    interposed->failDeleteOthers = GetParam().failUsers;
    aliases->failPrivateDeletes = GetParam().failAliases;

    login<UserLoggedInState>(QStringLiteral("gm"), QStringLiteral("a+b c"));

    EXPECT_EQ(user().id(), "c-1");
    EXPECT_EQ(current().id(), "c-1");
    std::vector<QString> ids = storedIds();
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, GetParam().left);
    EXPECT_EQ(errors.texts().size(), 1) << errors.texts().join('\n').toStdString();
    // Holds in both rows: a failure to remove the users does not keep the private aliases from
    // being deleted, and a failing deletion is not tried again.
    EXPECT_EQ(aliases->privateDeletes, 1);
}

// When removing the users fails, the new account, the anonymous user and the temporary record all
// remain. When the alias deletion fails, the users are still cleaned up and c-1 stands alone.
INSTANTIATE_TEST_SUITE_P(Faults, UserLoginCleanupTest,
    ::testing::Values(CleanupFault { "users", true, false,
                          { QStringLiteral("c-1"), QString::fromLatin1(UserFactory::kAnonymousUserId),
                              QString::fromLatin1(User::kTempId) } },
        CleanupFault { "aliases", false, true, { QStringLiteral("c-1") } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UserLoginTest, SameNameIsSkipped)
{
    login<UserLoggedInState>(QStringLiteral("gm"), QStringLiteral("a+b c"));
    const int requests = customerRequests();
    seen.clear();

    // The different password makes no difference: the name alone decides that the login is
    // skipped. No state follows that could be waited for, so the events are simply drained.
    bloc.add(UserIndividualLoggedIn(QStringLiteral("gm"), QStringLiteral("other")));
    drainEvents();

    EXPECT_TRUE(seen.isEmpty());
    EXPECT_EQ(customerRequests(), requests);
    EXPECT_EQ(
        errors.capture.messagesContaining(QStringLiteral("Login skipped: currentUser matches loggingUser"))
            .size(),
        1);
    // The typed credentials are remembered even though the login itself was skipped.
    EXPECT_EQ(bloc.lastLoginPassword(), "other");
}

// A user whose stored credentials the identity server refused signs in again under the same user
// name: at start (the re-login state) and after a renewal refused while signed in.
struct RefusedCredentials {
    const char* name;
    bool atStart;
};

class UserReLoginTest : public UserBlocTest, public ::testing::WithParamInterface<RefusedCredentials> { };

// Normally a login under the current user's name is skipped. After a refusal that would lock the
// user out, so the login must run, and once it has succeeded the skipping must apply again.
TEST_P(UserReLoginTest, TheLoginUnderTheSameNameRuns)
{
    std::optional<User> refused;
    if (GetParam().atStart) {
        refused = staleGm();
        backend.failNextGrant(QStringLiteral("refresh_token"), 400);
        backend.failNextGrant(QStringLiteral("password"), 401);
        initiate();
        ASSERT_TRUE(std::holds_alternative<UserReLoginState>(bloc.state()))
            << stateName(bloc.state()).toStdString();
    } else {
        const LoopbackBackend::Tokens tokens = backend.signIn(QStringLiteral("gm"));
        refused = store(gm(tokens.access, tokens.refresh));
        initiate();
        ASSERT_TRUE(std::holds_alternative<UserLoggedInState>(bloc.state()));
        // The password was changed elsewhere: the next renewal is refused.
        backend.expireAccessTokens();
        backend.failNextGrant(QStringLiteral("refresh_token"), 400);
        backend.failNextGrant(QStringLiteral("password"), 401);
        // Expired access tokens force a renewal, and with both grants refused the request throws.
        // The bloc's state does not change through this, so the refusal has to be recognised by
        // something other than the state.
        EXPECT_THROW(waitForTask(api->getCustomerDetail()), InvalidUserCredentialException);
        ASSERT_TRUE(std::holds_alternative<UserLoggedInState>(bloc.state()));
    }
    // Taken after the refusal, since the attempts above may have reached the customer path
    // themselves; only the growth from here on belongs to the login.
    const int requests = customerRequests();

    login<UserLoggedInState>(QStringLiteral("gm"), QStringLiteral("a+b c"));

    EXPECT_EQ(seen, QStringList({ "UserIndividualLogging", "UserLoggedInState" }));
    EXPECT_GT(customerRequests(), requests);
    EXPECT_TRUE(errors.capture.messagesContaining(QStringLiteral("Login skipped")).isEmpty());
    const User stored = current();
    EXPECT_EQ(stored.id(), "c-1");
    EXPECT_EQ(storedIds(), std::vector<QString> { QStringLiteral("c-1") });
    ASSERT_TRUE(stored.accessToken() && stored.refreshToken());
    // Compared with the token from before the refusal: the login must store new tokens and not
    // carry on with the refused ones.
    EXPECT_NE(stored.accessToken(), refused->accessToken());
    EXPECT_EQ(backend.accountOfToken(*stored.accessToken()), "gm");

    // Signed in with working credentials again: the same name is skipped once more.
    seen.clear();
    bloc.add(UserIndividualLoggedIn(QStringLiteral("gm"), QStringLiteral("a+b c")));
    drainEvents();
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_EQ(
        errors.capture.messagesContaining(QStringLiteral("Login skipped: currentUser matches loggingUser"))
            .size(),
        1);
}

INSTANTIATE_TEST_SUITE_P(Refused, UserReLoginTest,
    ::testing::Values(RefusedCredentials { "AtStart", true }, RefusedCredentials { "WhileSignedIn", false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UserLoginTest, AnonymousLoginReplacesEveryUser)
{
    login<UserLoggedInState>(QStringLiteral("gm"), QStringLiteral("a+b c"));
    // A leftover temporary record of a login that was never finished; the anonymous login has to
    // remove it together with gm.
    store(factory->createLoggingUser(QStringLiteral("x"), QStringLiteral("y")));
    seen.clear();

    bloc.add(UserAnonymousLoggedIn());
    // The bloc is already in UserLoggedInState from the former login, so the wait counts states
    // instead: the logging state and the new signed-in state.
    waitUntil([this] { return seen.size() == 2; });

    EXPECT_EQ(seen, QStringList({ "UserAnonymousLogging", "UserLoggedInState" }));
    EXPECT_EQ(user().id(), kAnonymousId);
    EXPECT_EQ(storedIds(), std::vector<QString> { kAnonymousId });
    // One deletion by the login as gm and one by the anonymous login, since the private content of
    // gm must not pass to the next user.
    EXPECT_EQ(aliases->privateDeletes, 2);
    EXPECT_TRUE(usage->record.contains(QStringLiteral("LoggedIn|Anonymous user")));
    EXPECT_EQ(
        errors.capture.messagesContaining(QStringLiteral("Login: Anonymous user logged-in.")).size(), 1);
}

// No start-up has run here, so there is no current user to replace. Both logins are dropped
// without a state, a record or a request, yet the typed name is still remembered.
TEST_F(UserBlocTest, LoginsBeforeAnAccountIsKnownDoNothing)
{
    bloc.add(UserIndividualLoggedIn(QStringLiteral("gm"), QStringLiteral("a+b c")));
    bloc.add(UserAnonymousLoggedIn());
    drainEvents();

    EXPECT_TRUE(seen.isEmpty());
    EXPECT_TRUE(storedIds().empty());
    EXPECT_EQ(customerRequests(), 0);
    EXPECT_EQ(bloc.lastLoginName(), "gm");
}

} // namespace
