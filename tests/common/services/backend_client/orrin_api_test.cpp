/*
 * Exercises the API layer above the HTTP client: which JSON shape each list call accepts, how
 * records are decoded, and which failures are tried again. A call checks the connection, sends
 * through `remote`, decodes the answer and, for lists, waits through the injected delay function
 * before another attempt. The fixture's delay only notes the duration in `delays` and returns, so
 * retries cost no real time. Request counts on the loopback back end and the entries in `delays`
 * together show how often a call was tried. Both grow over a test, so later checks count from the
 * earlier ones or clear `delays` first.
 */
#include "backend_client_fixture.h"

#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/exception_handling/exceptions/http_exceptions.h"
#include "common/exception_handling/exceptions/network_exceptions.h"
#include "support/raised.h"
#include "support/test_certificates.h"

#include <QTest>

#include <qcoro/qcorotimer.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// The alias production code is not a field of its own: it sits in `tags` as
// "aliasProductionCode=LOC_FOREST", and decoding must yield LOC_FOREST from it.
const QByteArray kAlias
    = R"({"id":11,"name":"Forest","comment":null,"tags":["aliasProductionCode=LOC_FOREST"],
    "assetVariantId":21,"assetVariantProductionCode":"AV_FOREST","packageIds":null})";
const QByteArray kAsset = R"({"id":31,"name":"Forest","assetType":"Location","assetVariantIds":[21,22]})";
// Two versions of different size, so that a test can tell which one is used: size() must be 1024,
// from the first entry, and not 9.
const QByteArray kVariant = R"({"id":21,"assetId":31,"name":"Forest v1","productionCode":"AV_FOREST",
    "fileHash":"h21","variantVersions":[{"fileSize":1024},{"fileSize":9}],"aliasIds":[11]})";
const QByteArray kLink = R"({"assetVariantId":21,"productionCode":"AV_FOREST","link":"https://cdn.test/x.zip",
    "hash":"h21"})";

// Puts one record into a list under a key: wrapped("data", X) gives {"data":[X]}.
QByteArray wrapped(const char* key, const QByteArray& item)
{
    return "{\"" + QByteArray(key) + "\":[" + item + "]}";
}
// The same list without an object around it: X becomes [X].
QByteArray bare(const QByteArray& item)
{
    return "[" + item + "]";
}

struct ListCall {
    // Without a leading slash, as the log line shows it; path() adds the slash for the back end's
    // routes.
    const char* endpoint;
    QByteArray expected;
    // The same record in a shape this call must reject, so that a failure comes from the shape and
    // not from the content.
    QByteArray otherShape;
    // Returns the number of records, which gives calls with different record types one common
    // signature.
    std::function<QCoro::Task<qsizetype>(OrrinApi&)> call;
};

// The order matters, since tests pick entries by index: 0 is aliases, 1 assets, 2 asset variants.
// The owned aliases expect the key "aliases", and their other shape differs from it in nothing but
// the key.
const QList<ListCall> kListCalls = {
    { "api/v1/aliases", wrapped("data", kAlias), bare(kAlias),
        [](OrrinApi& api) -> QCoro::Task<qsizetype> { co_return (co_await api.getOrrinAliases()).size(); } },
    { "api/v1/assets", wrapped("data", kAsset), bare(kAsset),
        [](OrrinApi& api) -> QCoro::Task<qsizetype> { co_return (co_await api.getOrrinAssets()).size(); } },
    { "api/v1/assetVariants", bare(kVariant), wrapped("data", kVariant),
        [](OrrinApi& api) -> QCoro::Task<qsizetype> {
            co_return (co_await api.getOrrinAssetVariants()).size();
        } },
    { "api/v1/avdl", bare(kLink), wrapped("data", kLink),
        [](OrrinApi& api) -> QCoro::Task<qsizetype> {
            co_return (co_await api.getAvailableAssetVariantDownloadLinks()).size();
        } },
    { "api/v1/customer/ownedAliases", wrapped("aliases", kAlias), wrapped("data", kAlias),
        [](OrrinApi& api) -> QCoro::Task<qsizetype> { co_return (co_await api.getOwnedAliases()).size(); } },
};

class OrrinApiTest : public BackendClientTest {
public:
    OrrinApiTest()
    {
        // Starts each test with a user whose tokens are valid. No request is then doubled by a
        // renewal, and the counts below reflect the retries alone.
        const LoopbackBackend::Tokens tokens = backend.signIn(QStringLiteral("gm"));
        store(gm(tokens.access, tokens.refresh));
    }

    static QString path(const char* endpoint) { return QStringLiteral("/") + QLatin1String(endpoint); }

    // Runs the call to its end and hands back the SRNetworkException it ended with. Tests assert
    // has_value() before they read it, as a call that succeeds yields none.
    std::optional<SRNetworkException> networkFailure(
        const std::function<QCoro::Task<qsizetype>(OrrinApi&)>& call)
    {
        return raisedAs<SRNetworkException>([&] { waitForTask(call(*api)); });
    }
};

// The network exception is a shell around the real cause; this gives the type name of what is
// inside.
QString wrappedType(const SRNetworkException& error)
{
    return errorTypeName(error.wrappedError());
}

} // namespace

TEST_F(OrrinApiTest, EachListComesInTheShapeItsCallExpects)
{
    InitialisedLogCapture log;
    for (const ListCall& list : kListCalls) {
        SCOPED_TRACE(list.endpoint);
        const QString line = QStringLiteral("[OrrinApi] ORRIN call: ") + QLatin1String(list.endpoint);
        backend.setRouteJson(path(list.endpoint), list.expected);
        EXPECT_EQ(waitForTask(list.call(*api)), 1);
        EXPECT_EQ(backend.count(path(list.endpoint)), 1);
        EXPECT_EQ(log.messagesContaining(line).size(), 1);

        // The other shape fails the decoding, which is tried three times, a second apart.
        delays.clear();
        // Changes the answer for the same path while its request count runs on.
        backend.setRouteJson(path(list.endpoint), list.otherShape);
        const auto failure = networkFailure(list.call);
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->type(), NetworkExceptionType::general);
        EXPECT_TRUE(failure->toString().contains(QStringLiteral("Action failed multiple times Giving up.")));
        // One request for the good answer and three for the bad one. The log line is likewise
        // written for each attempt, not for each call.
        EXPECT_EQ(backend.count(path(list.endpoint)), 4);
        EXPECT_EQ(log.messagesContaining(line).size(), 4);
        // Three entries for three attempts: the wait follows the last failure too, before the call
        // gives up.
        EXPECT_EQ(delays, (QList<std::chrono::milliseconds> { 1s, 1s, 1s }));
    }
}

TEST_F(OrrinApiTest, TheRecordsAreDecodedFieldByField)
{
    backend.setRouteJson(QStringLiteral("/api/v1/assets"), wrapped("data", kAsset));
    backend.setRouteJson(QStringLiteral("/api/v1/assetVariants"), bare(kVariant));
    backend.setRouteJson(QStringLiteral("/api/v1/avdl"), bare(kLink));
    backend.setRouteJson(QStringLiteral("/api/v1/aliases"), wrapped("data", kAlias));

    const QList<OrrinAssetReceived> assets = waitForTask(api->getOrrinAssets());
    // The asset type "Location" in the JSON corresponds to AssetVariantType::local.
    EXPECT_EQ(assets,
        (QList<OrrinAssetReceived> {
            OrrinAssetReceived(31, AssetVariantType::local, QStringLiteral("Forest"), { 21, 22 }) }));
    const QList<OrrinAssetVariantReceived> variants = waitForTask(api->getOrrinAssetVariants());
    ASSERT_EQ(variants.size(), 1);
    EXPECT_EQ(variants.at(0).size(), 1024);
    EXPECT_EQ(variants.at(0).toString(),
        QStringLiteral("{ AVId:21, Name:Forest v1, PC:AV_FOREST, Size:1024, Hash: h21 }"));
    EXPECT_EQ(waitForTask(api->getAvailableAssetVariantDownloadLinks()).at(0).link(),
        QStringLiteral("https://cdn.test/x.zip"));
    const QList<AliasModel> aliases = waitForTask(api->getOrrinAliases());
    ASSERT_EQ(aliases.size(), 1);
    EXPECT_EQ(aliases.at(0).aliasProductionCode(), QStringLiteral("LOC_FOREST"));
}

TEST_F(OrrinApiTest, OneBadRecordFailsTheWholeList)
{
    // Bodies with one defect each, and a piece of text that the failure must contain. In the
    // first, a good record precedes one with an empty `variantVersions`, and the good one must not
    // be returned alone.
    const struct {
        const char* endpoint;
        QByteArray body;
        const char* reason;
    } cases[] = {
        { "api/v1/assetVariants",
            "[" + kVariant + R"(,{"id":22,"assetId":31,"name":"v2","productionCode":"P2","fileHash":"h",
             "variantVersions":[],"aliasIds":[]}])",
            "variantVersions" },
        { "api/v1/assetVariants", bare(QByteArray(kVariant).replace("[11]", R"(["11"])")), "aliasIds" },
        { "api/v1/assets", wrapped("data", QByteArray(kAsset).replace("Location", "Hologram")),
            "Asset type not parseable: Hologram" },
    };
    // Runs parallel to `cases`: entry i is the call that reads the endpoint of case i. A new case
    // needs an entry here and a higher loop bound.
    const QList<std::function<QCoro::Task<qsizetype>(OrrinApi&)>> calls
        = { kListCalls.at(2).call, kListCalls.at(2).call, kListCalls.at(1).call };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].reason);
        backend.setRouteJson(path(cases[i].endpoint), cases[i].body);
        const auto failure = networkFailure(calls.at(i));
        ASSERT_TRUE(failure.has_value());
        EXPECT_TRUE(failure->toString().contains(QLatin1String(cases[i].reason)))
            << failure->toString().toStdString();
    }

    // An unknown kind is a severe error of its own, not a failed field read.
    const auto severe = raisedAs<SRSevereErrorException>(
        [] { OrrinAssetReceived::fromJson(parseJson(QByteArray(kAsset).replace("Location", "Hologram"))); });
    ASSERT_TRUE(severe.has_value());
    EXPECT_TRUE(severe->isSevere());
    EXPECT_EQ(severe->message(), QStringLiteral("Asset type not parseable: Hologram"));
}

TEST_F(OrrinApiTest, ALastingServerErrorIsTriedThreeTimesAndRefusedCredentialsOnce)
{
    backend.setRouteJson(
        QStringLiteral("/api/v1/assets"), R"({"status":"INTERNAL_SERVER_ERROR","message":"x"})", 500);
    const auto failure = networkFailure(kListCalls.at(1).call);
    ASSERT_TRUE(failure.has_value());
    EXPECT_TRUE(failure->toString().contains(QStringLiteral("ApiException")))
        << failure->toString().toStdString();
    // Here the server refuses with 500 instead of sending a wrong shape, and the call is again
    // sent three times in all.
    EXPECT_EQ(backend.count(QStringLiteral("/api/v1/assets")), 3);

    // A user whose password the identity server refuses: one request, no waiting, unchanged.
    delays.clear();
    // Becomes the current user by being stored last. It has no tokens, so the request is refused
    // and the password grant is tried with a password the identity server does not accept.
    store(User(QStringLiteral("c-2"), QStringLiteral("gm@example.test"), QStringLiteral("old password"),
        QStringLiteral("gm"), false));
    backend.setRouteJson(QStringLiteral("/api/v1/avdl"), bare(kLink));
    // This exception arrives as it is, not wrapped in an SRNetworkException, and ends the call
    // after its first attempt.
    EXPECT_TRUE(raisedAs<InvalidUserCredentialException>([&] {
        waitForTask(api->getAvailableAssetVariantDownloadLinks());
    }).has_value());
    EXPECT_EQ(backend.count(QStringLiteral("/api/v1/avdl")), 1);
    EXPECT_TRUE(delays.isEmpty());
}

// A call still waiting for its retry when the api object goes (the application's end) goes on
// with its own parts: its next attempt is sent and answered.
TEST_F(OrrinApiTest, ACallWaitingForItsRetryOutlivesTheApiObject)
{
    backend.setRouteJson(
        QStringLiteral("/api/v1/aliases"), R"({"status":"INTERNAL_SERVER_ERROR","message":"x"})", 500);
    // Read by reference from the delay coroutine, so it has to live until the call has finished.
    bool released = false;
    // Replaces the fixture's api with one whose delay really waits. The coroutine reaches
    // `released` through the lambda object, which must therefore stay alive after the api object
    // is gone.
    api = std::make_shared<OrrinApi>(
        remote, environments, QStringLiteral("ORRIN call"), []() -> QCoro::Task<bool> { co_return true; },
        [&released](std::chrono::milliseconds) -> QCoro::Task<void> {
            while (!released) {
                // A real timer, so that control returns to the event loop between two looks at the
                // flag.
                co_await QCoro::sleepFor(std::chrono::milliseconds(1));
            }
        });
    QCoro::Task<QList<AliasModel>> call = api->getOrrinAliases();
    // Makes sure the first attempt has reached the back end before the api object is dropped.
    ASSERT_TRUE(QTest::qWaitFor([this] { return backend.count(QStringLiteral("/api/v1/aliases")) == 1; }));
    api.reset();
    // Set before the delay is released, so the second attempt is certain to find the good answer.
    backend.setRouteJson(QStringLiteral("/api/v1/aliases"), wrapped("data", kAlias));
    released = true;
    const QList<AliasModel> aliases = waitForTask(std::move(call));
    EXPECT_EQ(aliases.size(), 1);
    // One failed attempt and one after the api object was gone.
    EXPECT_EQ(backend.count(QStringLiteral("/api/v1/aliases")), 2);
}

TEST_F(OrrinApiTest, WithoutConnectionNothingIsSent)
{
    online = false;
    const auto list = networkFailure(kListCalls.at(0).call);
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(wrappedType(*list), QStringLiteral("SRNoInternetException"));
    const auto customer = raisedAs<SRNetworkException>([&] { waitForTask(api->getCustomerDetail()); });
    ASSERT_TRUE(customer.has_value());
    EXPECT_EQ(wrappedType(*customer), QStringLiteral("SRNoInternetException"));
    // The connection is checked before anything is sent, and the empty `delays` shows that being
    // offline is not tried again.
    EXPECT_TRUE(backend.rest().requests().isEmpty());
    EXPECT_TRUE(delays.isEmpty());
}

TEST_F(OrrinApiTest, AServerOfAnUntrustedAuthorityIsACertificateFailure)
{
    // Set before the first REST request, so that its TLS handshake already meets this certificate.
    backend.rest().setCertificates(TestCertificates::untrusted());
    backend.setRouteJson(QStringLiteral("/api/v1/aliases"), wrapped("data", kAlias));
    const auto list = networkFailure(kListCalls.at(0).call);
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(list->type(), NetworkExceptionType::certificateVerificationFailed);
    const auto customer = raisedAs<SRNetworkException>([&] { waitForTask(api->getCustomerDetail()); });
    ASSERT_TRUE(customer.has_value());
    EXPECT_EQ(customer->type(), NetworkExceptionType::certificateVerificationFailed);
    // The handshake fails before any HTTP request is written, so the server has none to record.
    EXPECT_TRUE(backend.rest().requests().isEmpty());
}

TEST_F(OrrinApiTest, TheCustomerDetailIsAskedOnceWithoutLogLine)
{
    InitialisedLogCapture log;
    // No route is set for this path; the back end answers from the account the fixture added.
    const CustomerDetailDto customer = waitForTask(api->getCustomerDetail());
    EXPECT_EQ(customer.email(), QStringLiteral("gm@example.test"));
    EXPECT_EQ(customer.username(), QStringLiteral("gm"));
    EXPECT_TRUE(log.messagesContaining(QStringLiteral("ORRIN call")).isEmpty());

    const QString customerPath = QStringLiteral("/api/v1/customer");
    backend.setRouteJson(customerPath, R"({"status":"INTERNAL_SERVER_ERROR","message":"x"})", 500);
    // Unlike the list calls, this one lets the client's exception through unwrapped and makes no
    // second attempt.
    EXPECT_TRUE(raisedAs<ApiException>([&] { waitForTask(api->getCustomerDetail()); }).has_value());
    // An error whose body is not JSON gives the plain HttpException, again at once.
    backend.setRoute(customerPath, ScriptedResponse { 502, "Bad gateway", {}, false, false, 4096, -1, {} });
    const auto http = raisedAs<HttpException>([&] { waitForTask(api->getCustomerDetail()); });
    ASSERT_TRUE(http.has_value());
    EXPECT_EQ(http->typeName(), QStringLiteral("HttpException"));
    // A 404 error object passes the client and fails the decoding, at once.
    backend.setRouteJson(customerPath, R"({"status":"NOT_FOUND","message":"no customer"})", 404);
    EXPECT_TRUE(raisedAs<SRNetworkException>([&] { waitForTask(api->getCustomerDetail()); }).has_value());
    // One request for each of the four answers: the account's own, 500, 502 and 404. A retry
    // anywhere would raise the count.
    EXPECT_EQ(backend.count(customerPath), 4);
    EXPECT_TRUE(delays.isEmpty());
}
