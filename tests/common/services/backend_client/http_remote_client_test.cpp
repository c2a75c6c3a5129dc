/*
 * Runs the assembled back-end client against a loopback back end that records what arrives. A
 * request made through `remote` passes the request interceptors and leaves by `restClient`; a 401
 * makes the authenticator fetch new tokens by `tokenClient`, store them on the user and have the
 * request sent again. The tests therefore compare three places: the recorded REST requests, the
 * recorded token forms and the user in the repository. Holding `tokenClient` freezes a renewal
 * midway, which lets a test overlap requests or change the signed-in user meanwhile. Tokens must
 * be expired or absent before the request, or no renewal takes place.
 */
#include "backend_client_fixture.h"

#include "common/exception_handling/exceptions/http_exceptions.h"
#include "support/raised.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// Starts with a slash because restUrl() appends it to the base as it stands; the same string is
// the key for the route and for the recorded requests.
const QString kPing = QStringLiteral("/api/v1/ping");

// Runs the event loop until the condition holds; a test that waits in vain fails instead of hanging.
void runUntil(const std::function<bool()>& condition)
{
    QDeadlineTimer deadline(10'000);
    // The condition is tested before each round, so one that already holds returns without running
    // any events.
    while (!condition() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    // Tested once more, so that a condition which came true in the last round still passes. The
    // assertion leaves only this function: a calling test goes on after the failure is recorded.
    ASSERT_TRUE(condition());
}

} // namespace

TEST_F(BackendClientTest, RestRequestsCarryTheFourHeadersAndTokenRequestsNone)
{
    backend.setRouteJson(kPing, R"({"ok":true})");
    const User stale = staleGm();
    // Moves the clock past the moment staleGm() stored the user. Without this step the timestamp
    // check below would hold even if the renewal had left the old timestamp in place.
    timers->advance(1s);
    EXPECT_EQ(waitForTask(remote->get(restUrl(kPing))).statusCode, 200);
    // The renewed user stays the newest.
    EXPECT_EQ(current().timestamp(), timers->nowUtc());

    const QList<RecordedRequest> pings = backend.rest().requestsTo(kPing);
    // One request with the stale token, answered by 401, and one resend. The loop then shows that
    // the resend has the device and content headers as well, not just the first attempt.
    ASSERT_EQ(pings.size(), 2);
    for (const RecordedRequest& ping : pings) {
        EXPECT_EQ(ping.headers.value("x-device-name"), QByteArray(kComputerName));
        EXPECT_EQ(ping.headers.value("x-device-identifier"), QByteArray(kDeviceId));
        EXPECT_EQ(ping.headers.value("content-type"), QByteArray("application/json"));
    }
    // The resend carries the token the renewal stored.
    EXPECT_EQ(pings.at(0).headers.value("authorization"), "Bearer " + stale.accessToken()->toUtf8());
    EXPECT_EQ(pings.at(1).headers.value("authorization"), "Bearer " + current().accessToken()->toUtf8());
    EXPECT_NE(current().accessToken(), stale.accessToken());

    const QList<RecordedRequest> grants
        = backend.identity().requestsTo(QString::fromLatin1(LoopbackBackend::kTokenPath));
    ASSERT_EQ(grants.size(), 1);
    // The authenticator was given `tokenClient` directly, with no interceptors around it, so a
    // token request must not pick up what the REST requests carry.
    for (const char* header : { "authorization", "x-device-name", "x-device-identifier" }) {
        EXPECT_FALSE(grants.at(0).headers.contains(header)) << header;
    }
    EXPECT_TRUE(grants.at(0).headers.value("content-type").startsWith("application/x-www-form-urlencoded"));
}

TEST_F(BackendClientTest, AUserWithoutTokenSendsNoAuthorizationAndOtherOriginsGetNone)
{
    // Stored with neither access nor refresh token. The first ping thus leaves without
    // authorization and is refused, and the password grant then supplies the token for the resend
    // that gives 200.
    store(gm());
    backend.setRouteJson(kPing, R"({"ok":true})");
    EXPECT_EQ(waitForTask(remote->get(restUrl(kPing))).statusCode, 200);
    EXPECT_FALSE(backend.rest().requestsTo(kPing).at(0).headers.contains("authorization"));
    // No refresh token: straight to the password grant.
    ASSERT_EQ(backend.tokenForms().size(), 1);
    EXPECT_EQ(LoopbackBackend::formValue(backend.tokenForms().at(0), QStringLiteral("grant_type")),
        QStringLiteral("password"));

    // The user now has a token; a request to another origin still leaves without it, and a forged
    // header of its own is dropped. Present headers are overwritten, not doubled.
    PlainHttpRequest foreign;
    foreign.url = QUrl(backend.authBase() + QStringLiteral("/elsewhere"));
    foreign.setHeader("Authorization", "Bearer forged");
    foreign.setHeader("content-type", "text/plain");
    // The answer itself is not examined; what counts is what the identity server received.
    waitForTask(remote->send(foreign));
    const RecordedRequest sent = backend.identity().requestsTo(QStringLiteral("/elsewhere")).at(0);
    EXPECT_FALSE(sent.headers.contains("authorization"));
    // The request came with text/plain, so this shows that the interceptor replaces a content type
    // already present, and does so for a foreign origin too.
    EXPECT_EQ(sent.headers.value("content-type"), QByteArray("application/json"));

    PlainHttpRequest own;
    own.url = restUrl(kPing);
    // Written in lower case here and with a capital above: header names must match regardless of
    // case, or the forged value would survive beside the real one.
    own.setHeader("authorization", "Bearer forged");
    waitForTask(remote->send(own));
    EXPECT_EQ(backend.rest().requestsTo(kPing).last().headers.value("authorization"),
        "Bearer " + current().accessToken()->toUtf8());
}

// One way a renewal can go: `arrange` prepares user and back end, and the other members say what
// the test must then find.
struct RenewalCase {
    const char* name;
    // Runs after the test has set its 200 route for the ping, so a case can replace that route
    // with its own answer.
    std::function<void(BackendClientTest&)> arrange;
    // The grant types of all token requests, in the order they were sent. An extra or repeated
    // request therefore fails the case.
    QStringList grants;
    // Compared, like `password`, only with forms of the password grant; cases that only refresh
    // leave both empty.
    QString username;
    QString password;
    // "200" or the type of the failure; `text` is part of the failure's text.
    QString outcome;
    QString text;
    // True when the log must hold the one line about forcing a re-login; otherwise no warning or
    // error line may appear at all.
    bool warned = false;
};

// GoogleTest calls this to print the parameter, so a failure shows the case name instead of the
// raw bytes of the struct.
void PrintTo(const RenewalCase& c, std::ostream* os)
{
    *os << c.name;
}

class RenewalTest : public BackendClientTest, public ::testing::WithParamInterface<RenewalCase> { };

TEST_P(RenewalTest, RenewsOnceAndSendsAgain)
{
    const RenewalCase& c = GetParam();
    // Created before `arrange` and the request, because the checks below count log lines and
    // search them for secrets.
    InitialisedLogCapture log;
    backend.setRouteJson(kPing, R"({"ok":true})");
    c.arrange(*this);

    // Stays "200" unless an exception arrives. The status is checked inside the try block, so an
    // answer other than 200 that is returned rather than thrown fails there.
    QString outcome = QStringLiteral("200");
    QString text;
    try {
        EXPECT_EQ(waitForTask(remote->get(restUrl(kPing))).statusCode, 200);
    } catch (const ExceptionBase& error) {
        outcome = error.typeName();
        text = error.toString();
    }
    EXPECT_EQ(outcome, c.outcome) << text.toStdString();
    EXPECT_TRUE(text.contains(c.text)) << text.toStdString();

    QStringList grants;
    for (const LoopbackBackend::Form& form : backend.tokenForms()) {
        grants << LoopbackBackend::formValue(form, QStringLiteral("grant_type"));
        // The position of the fields is fixed too: client_id first, client_secret second and scope
        // last, whatever the grant puts between them.
        EXPECT_EQ(form.at(0).first, QStringLiteral("client_id"));
        EXPECT_EQ(form.at(1).first, QStringLiteral("client_secret"));
        EXPECT_EQ(form.last(), qMakePair(QStringLiteral("scope"), QStringLiteral("openid")));
        if (grants.last() == QLatin1String("password")) {
            EXPECT_EQ(LoopbackBackend::formValue(form, QStringLiteral("username")), c.username);
            EXPECT_EQ(LoopbackBackend::formValue(form, QStringLiteral("password")), c.password);
        }
    }
    EXPECT_EQ(grants, c.grants);

    // Keeps only the lines that begin with "A W: " or "A E: ", so an unexpected error line fails a
    // case just as a missing warning does.
    const QStringList warnings = log.lines().filter(QRegularExpression(QStringLiteral("^A [WE]: ")));
    EXPECT_EQ(warnings,
        c.warned
            ? QStringList { QStringLiteral("A W: [C:KeycloakAuthenticator] Password authentication failed – "
                                           "forcing re-login") }
            : QStringList());
    // One line per renewal, not per grant: the case that falls back from refresh to password sends
    // two token requests and still logs this once.
    EXPECT_EQ(log.messagesContaining(QStringLiteral("Refreshing token for user : ")).size(), 1);

    // Nothing secret in the log: tokens, passwords, the client secret.
    QStringList secrets = backend.issuedTokens();
    // Every token the back end issued during the case is already in the list; the fixed passwords
    // and the client secret join it here.
    secrets << QStringLiteral("a+b c") << QString::fromLatin1(LoopbackBackend::kClientSecret)
            << QString::fromLatin1(LoopbackBackend::kAnonymousPassword);
    const QString all = log.lines().join(QLatin1Char('\n'));
    for (const QString& secret : secrets) {
        EXPECT_FALSE(all.contains(secret)) << secret.toStdString();
    }
}

const QString kGmEmail = QStringLiteral("gm@example.test");
const QString kGmPassword = QStringLiteral("a+b c");

// The cases follow the renewal from its first choice to its last failure: refresh token, password
// as fallback or when there is no refresh token, refusal of the password, and finally a resend
// that is refused again. The anonymous case arranges nothing, so no user has been stored when its
// request leaves.
INSTANTIATE_TEST_SUITE_P(Cases, RenewalTest,
    ::testing::Values(RenewalCase { "refreshAccepted", [](BackendClientTest& t) { t.staleGm(); },
                          { "refresh_token" }, {}, {}, "200", {} },
        RenewalCase { "refreshRefusedFallsBackToPassword",
            [](BackendClientTest& t) {
                t.staleGm();
                // Only the next refresh grant fails. The renewal must then go on to the password
                // by itself, end in 200 and log no warning, since the user notices nothing.
                t.backend.failNextGrant(QStringLiteral("refresh_token"), 400, R"({"error":"invalid_grant"})");
            },
            { "refresh_token", "password" }, kGmEmail, kGmPassword, "200", {} },
        RenewalCase { "anonymousSendsItsUserName", [](BackendClientTest&) {}, { "password" },
            QString::fromLatin1(LoopbackBackend::kAnonymousUserName),
            QString::fromLatin1(LoopbackBackend::kAnonymousPassword), "200", {} },
        RenewalCase { "blanksAroundNameAndPasswordGo",
            [](BackendClientTest& t) {
                // Only the outer blanks go: " a+b c  " must arrive as "a+b c", with the inner
                // blank and the plus sign unharmed by the form encoding.
                t.store(User(QStringLiteral("c-1"), QStringLiteral("  gm@example.test "),
                    QStringLiteral(" a+b c  "), QStringLiteral("gm"), false));
            },
            { "password" }, kGmEmail, kGmPassword, "200", {} },
        RenewalCase { "passwordRefused",
            [](BackendClientTest& t) {
                // A refused password is the one case with a warning, and it has an exception type
                // of its own, which keeps it apart from a token request that fails for other
                // reasons.
                t.store(User(
                    QStringLiteral("c-1"), kGmEmail, QStringLiteral("wrong"), QStringLiteral("gm"), false));
            },
            { "password" }, kGmEmail, QStringLiteral("wrong"), "InvalidUserCredentialException",
            "Invalid login credentials", true },
        RenewalCase { "passwordGrantFailsOtherwise",
            [](BackendClientTest& t) {
                t.store(t.gm());
                // A 503 says nothing about the password, so the result is a general exception and
                // there is no warning about a forced re-login.
                t.backend.failNextGrant(QStringLiteral("password"), 503);
            },
            { "password" }, kGmEmail, kGmPassword, "Exception", "Unable to refresh by Password" },
        RenewalCase { "resendRefusedWithErrorBody",
            [](BackendClientTest& t) {
                t.staleGm();
                // Replaces the ping route for good, so the resend meets a 401 as well. That second
                // 401 must not start another renewal: one refresh grant is expected, and the error
                // body becomes an ApiException.
                t.backend.setRouteJson(kPing, R"({"status":"UNAUTHORIZED","message":"revoked"})", 401);
            },
            { "refresh_token" }, {}, {}, "ApiException", "status: UNAUTHORIZED\nmessage: revoked" },
        RenewalCase { "resendRefusedWithoutBody",
            [](BackendClientTest& t) {
                t.staleGm();
                t.backend.setRouteJson(kPing, {}, 401);
            },
            { "refresh_token" }, {}, {}, "HttpException", "ResponseCode: 401" }),
    [](const ::testing::TestParamInfo<RenewalCase>& info) { return std::string(info.param.name); });

TEST_F(BackendClientTest, OverlappingRenewalsOfOneUserShareOneTokenRequest)
{
    backend.setRouteJson(kPing, R"({"ok":true})");
    // A renewal now changes the refresh token too, so the later one in this test depends on the
    // new token having been stored.
    backend.setRotateRefreshTokens(true);
    staleGm();
    // Keeps the first renewal open until all three requests have been refused; otherwise it could
    // finish before the others need it, and nothing would overlap.
    tokenClient->held = true;
    QCoro::Task<HttpResponse> first = remote->get(restUrl(kPing));
    QCoro::Task<HttpResponse> second = remote->get(restUrl(kPing));
    QCoro::Task<HttpResponse> third = remote->get(restUrl(kPing));
    runUntil([this] { return restClient->statuses.count(401) == 3; });
    // Having seen the 401s is not enough: the second and third call need a chance to reach their
    // own renewal. Without this, the count of 1 could be read before a surplus token request had
    // shown up.
    drainEvents();
    EXPECT_EQ(tokenClient->waiting, 1);
    tokenClient->held = false;

    EXPECT_EQ(waitForTask(std::move(first)).statusCode, 200);
    EXPECT_EQ(waitForTask(std::move(second)).statusCode, 200);
    EXPECT_EQ(waitForTask(std::move(third)).statusCode, 200);
    EXPECT_EQ(backend.tokenRequestCount(), 1);
    // Three refused requests and three resends, all served by the single token request.
    EXPECT_EQ(backend.count(kPing), 6);

    // A later 401 is a renewal of its own, with the rotated refresh token.
    backend.expireAccessTokens();
    EXPECT_EQ(waitForTask(remote->get(restUrl(kPing))).statusCode, 200);
    EXPECT_EQ(backend.tokenRequestCount(), 2);
    EXPECT_EQ(LoopbackBackend::formValue(backend.tokenForms().last(), QStringLiteral("grant_type")),
        QStringLiteral("refresh_token"));
}

// A request of a user with stale tokens whose renewal waits before its token request leaves.
struct HeldRenewal {
    // The user as stored before the renewal, with the stale tokens and the old timestamp.
    User user;
    QCoro::Task<HttpResponse> call;
};

class HeldRenewalTest : public BackendClientTest {
public:
    // Returns with `tokenClient` still held. The caller changes the user, then clears `held`, and
    // only then awaits the call, which cannot finish earlier.
    HeldRenewal holdRenewal()
    {
        backend.setRouteJson(kPing, R"({"ok":true})");
        const User user = staleGm();
        tokenClient->held = true;
        QCoro::Task<HttpResponse> call = remote->get(restUrl(kPing));
        runUntil([this] { return tokenClient->waiting == 1; });
        return { user, std::move(call) };
    }
};

TEST_F(HeldRenewalTest, ALateRenewalStoresItsTokensOnItsOwnUser)
{
    auto [old, call] = holdRenewal();
    // Another account signs in while the renewal is under way.
    const User logging
        = store(factory->createLoggingUser(QStringLiteral("new@example.test"), QStringLiteral("pw")));
    tokenClient->held = false;
    EXPECT_EQ(waitForTask(std::move(call)).statusCode, 200);

    const User now = current();
    // The account that signed in meanwhile is still the current one and has not been given the
    // other user's tokens.
    EXPECT_TRUE(now.isTemp());
    EXPECT_FALSE(now.accessToken().has_value());
    EXPECT_EQ(now.timestamp(), logging.timestamp());
    const std::optional<User> renewed = waitForTask(users->getUser(old.id()));
    ASSERT_TRUE(renewed.has_value());
    EXPECT_EQ(renewed->accessToken(), backend.issuedTokens().last());
    // Unlike the renewal of the current user, this one must keep the old timestamp: a fresh one
    // would make the old user the newest again and push the new account aside.
    EXPECT_EQ(renewed->timestamp(), old.timestamp());
}

TEST_F(HeldRenewalTest, ARenewalForAUserWhoSignedOutStoresNothing)
{
    auto [old, call] = holdRenewal();
    waitForTask(users->deleteAllUsers());
    tokenClient->held = false;
    // The status is left open, but the call has to end without an exception although its user is
    // gone.
    waitForTask(std::move(call));

    EXPECT_FALSE(waitForTask(users->getUser(old.id())).has_value());
    // The database row is not the only place to look: a late write could also leave an entry in
    // the secure store under the id of the deleted user.
    for (const QString& key : secureStore->values.keys()) {
        EXPECT_FALSE(key.contains(old.id())) << key.toStdString();
    }
}

TEST_F(BackendClientTest, ErrorAnswersBecomeExceptionsButA404WithErrorBodyPasses)
{
    // Fresh tokens, so that no 401 and no renewal mixes with the answers under test.
    const LoopbackBackend::Tokens tokens = backend.signIn(QStringLiteral("gm"));
    store(gm(tokens.access, tokens.refresh));
    backend.setRouteJson(QStringLiteral("/json404"), R"({"status":"NOT_FOUND","message":"none"})", 404);
    backend.setRoute(
        QStringLiteral("/text404"), ScriptedResponse { 404, "<html>not found</html>", {}, false, false, 4096, -1, {} });
    backend.setRouteJson(
        QStringLiteral("/json500"), R"({"status":"INTERNAL_SERVER_ERROR","message":"boom"})", 500);
    backend.setRouteJson(QStringLiteral("/list404"), R"([1,2])", 404);

    const HttpResponse passed = waitForTask(remote->get(restUrl(QStringLiteral("/json404"))));
    EXPECT_EQ(passed.statusCode, 404);
    EXPECT_EQ(passed.body, QByteArray(R"({"status":"NOT_FOUND","message":"none"})"));

    const auto notJson
        = raisedAs<HttpException>([&] { waitForTask(remote->get(restUrl(QStringLiteral("/text404")))); });
    ASSERT_TRUE(notJson.has_value());
    // The exact type name is compared as well, so that a type derived from HttpException would not
    // pass.
    EXPECT_EQ(notJson->typeName(), QStringLiteral("HttpException"));
    EXPECT_EQ(notJson->toString(),
        QStringLiteral("HttpException\nResponseCode: 404\nRequest: GET ")
            + restUrl(QStringLiteral("/text404")).toString() + QStringLiteral("\n    "));
    // Valid JSON alone does not let a 404 through: the body here is an array, not an error object,
    // and ends like the HTML page.
    const auto list
        = raisedAs<HttpException>([&] { waitForTask(remote->get(restUrl(QStringLiteral("/list404")))); });
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(list->typeName(), QStringLiteral("HttpException"));

    // The body has the same form as that of the 404 which passed; with status 500 it is raised as
    // an ApiException that carries the parsed status and message.
    const auto api
        = raisedAs<ApiException>([&] { waitForTask(remote->get(restUrl(QStringLiteral("/json500")))); });
    ASSERT_TRUE(api.has_value());
    EXPECT_EQ(api->responseCode(), 500);
    EXPECT_EQ(api->apiError().status(), QStringLiteral("INTERNAL_SERVER_ERROR"));
    EXPECT_EQ(api->apiError().message(), QStringLiteral("boom"));
}
