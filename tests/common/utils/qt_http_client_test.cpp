/*
 * Exercises the HTTP client against real servers on the local machine: a scripted loopback server
 * for ordinary answers, and bare TCP listeners for a peer that stays silent or refuses the
 * connection. A test scripts the server, sends a request, waits for the client's task and checks
 * the answer or the exception that ended it. An answer with an error status is a normal result,
 * whereas certificate, size, idle time, address and abort problems end the task with
 * HttpClientException. Where it matters, the server's own record of requests shows what really
 * arrived.
 */
#include "common/utils/http/http_client_exception.h"
#include "common/utils/http/qt_http_client.h"
#include "common/utils/http/transfer_abort.h"
#include "common/utils/task_utils.h"
#include "support/loopback_server.h"
#include "support/raised.h"
#include "support/test_certificates.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

PlainHttpRequest request(const QUrl& url, const QByteArray& method = "GET", const QByteArray& body = {})
{
    PlainHttpRequest result;
    result.method = method;
    result.url = url;
    result.bodyBytes = body;
    return result;
}

// Waits for the transfer and hands back the exception that ended it. If none came, the expectation
// records the failure and an empty exception is returned, so the caller's checks on the text still
// run instead of reading an empty optional.
HttpClientException transportError(QtHttpClient& client, const HttpRequest& request, qint64 limit)
{
    const auto error = raisedAs<HttpClientException>([&] { waitForTask(client.send(request, limit)); });
    EXPECT_TRUE(error.has_value()) << "no transport error";
    return error.value_or(HttpClientException({}, {}));
}

} // namespace

TEST(QtHttpClient, GivesStatusHeadersAndBodyOfEveryAnswer)
{
    LoopbackServer server;
    ASSERT_TRUE(server.start());
    ScriptedResponse created = ScriptedResponse::json(R"({"ok":true})", 201);
    created.headers << qMakePair(QByteArray("X-Trace"), QByteArray("t-1"));
    server.setResponse("POST", QStringLiteral("/items"), created);

    QtHttpClient client;
    PlainHttpRequest post = request(server.url(QStringLiteral("/items")), "POST", "payload");
    post.setHeader("X-Device-Name", "DESK");
    const HttpResponse answer = waitForTask(client.send(post));
    EXPECT_EQ(answer.statusCode, 201);
    // The server sent the name as X-Trace, so the lookup must not depend on the case of header
    // names.
    EXPECT_EQ(answer.header("x-trace"), QByteArray("t-1"));
    EXPECT_EQ(answer.body, QByteArray(R"({"ok":true})"));
    EXPECT_EQ(
        answer.requestText(), QStringLiteral("POST ") + server.url(QStringLiteral("/items")).toString());
    // One entry also proves that the client did not send the POST twice; the assertion stops the
    // test before at(0) could read an empty list.
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().at(0).body, QByteArray("payload"));
    EXPECT_EQ(server.requests().at(0).headers.value("x-device-name"), QByteArray("DESK"));

    // An error status is an answer with its body, not a transport failure, whatever error Qt
    // derives from it.
    for (const int status : { 400, 401, 403, 404, 405, 409, 410, 418, 500, 501, 503, 599 }) {
        // A path per status keeps the scripted answers apart, so no round can pick up the answer
        // of the one before.
        const QString path = QStringLiteral("/status/%1").arg(status);
        server.setResponse("GET", path, ScriptedResponse::json(R"({"message":"no"})", status));
        const HttpResponse answer = waitForTask(client.send(request(server.url(path))));
        EXPECT_EQ(answer.statusCode, status);
        EXPECT_EQ(answer.body, QByteArray(R"({"message":"no"})")) << status;
    }
}

TEST(QtHttpClient, RefusesAServerOfAnotherAuthorityAsCertificateFailure)
{
    LoopbackServer server;
    server.setCertificates(TestCertificates::untrusted());
    ASSERT_TRUE(server.start());
    server.setResponse("GET", QStringLiteral("/x"), ScriptedResponse::json("{}"));
    QtHttpClient client;
    const HttpClientException error = transportError(client, request(server.url(QStringLiteral("/x"))), 1024);
    EXPECT_TRUE(error.toString().contains(QStringLiteral("CERTIFICATE_VERIFY_FAILED")))
        << error.toString().toStdString();
    // The TLS handshake fails before any HTTP is exchanged, so the scripted answer is never asked
    // for.
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST(QtHttpClient, EndsATransferWhoseBodyIsAboveTheLimit)
{
    LoopbackServer server;
    ASSERT_TRUE(server.start());
    server.setResponse("GET", QStringLiteral("/body"), ScriptedResponse::json(QByteArray(4096, 'x')));
    QtHttpClient client;
    const PlainHttpRequest get = request(server.url(QStringLiteral("/body")));
    // The limit is inclusive: a body of 4096 bytes passes with a limit of 4096 and fails with
    // 4095, one byte less. The message names the limit that was exceeded.
    EXPECT_EQ(waitForTask(client.send(get, 4096)).body.size(), 4096);
    EXPECT_TRUE(transportError(client, get, 4095).message().contains(QStringLiteral("larger than 4095")));
}

TEST(QtHttpClient, EndsATransferWithoutDataAfterTheIdleLimit)
{
    // Accepts the connection and never answers.
    QTcpServer silent;
    // No port is given, so the system picks a free one, which serverPort() reports for the URL
    // below.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    // The server never closes the connection, so only the client's own limit of 200 ms can end
    // this transfer.
    QtHttpClient client(std::chrono::milliseconds(200));
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/slow").arg(silent.serverPort()));
    EXPECT_TRUE(
        transportError(client, request(url), 1024).message().startsWith(QStringLiteral("No data received")));
}

// Plain HTTP only where it never leaves the machine; anything else is refused before it is sent.
TEST(QtHttpClient, SendsPlainHttpOnlyToALoopbackAddress)
{
    LoopbackServer plain(false);
    ASSERT_TRUE(plain.start());
    plain.setResponse("GET", QStringLiteral("/x"), ScriptedResponse::json("{}"));
    QtHttpClient client;
    // The accepted address comes first and shows that the server answers, so the refusals below
    // cannot be due to a dead port.
    EXPECT_EQ(waitForTask(client.send(request(plain.url(QStringLiteral("/x"))), 1024)).statusCode, 200);
    const QString port = QString::number(plain.serverPort());
    // The three fail for different reasons: a host name does not count as a loopback address, not
    // even localhost, example.test is another host, and ftp is the wrong scheme even on 127.0.0.1.
    for (const QString& address : { QStringLiteral("http://localhost:%1/x"),
             QStringLiteral("http://example.test:%1/x"), QStringLiteral("ftp://127.0.0.1:%1/x") }) {
        const PlainHttpRequest refused = request(QUrl(address.arg(port)));
        EXPECT_TRUE(transportError(client, refused, 1024).message().contains(QStringLiteral("loopback")))
            << address.toStdString();
        // Streaming has to apply the same check as send(), so each address is tried both ways.
        EXPECT_THROW(waitForTask(client.stream(
                         refused, [](const HttpResponseHead&) {}, [](const QByteArray&) {})),
            HttpClientException)
            << address.toStdString();
    }
    // Only the accepted request arrived. The six refused calls, three addresses by send() and by
    // stream(), left no trace although they named this server's port.
    EXPECT_EQ(plain.requests().size(), 1);
}

TEST(QtHttpClient, ReportsARefusedConnection)
{
    // Opening and closing a listener yields a port number on which nothing listens any more, so
    // connecting to it is refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    QtHttpClient client;
    const HttpClientException error
        = transportError(client, request(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port))), 1024);
    EXPECT_TRUE(error.toString().contains(QStringLiteral("GET http://127.0.0.1")))
        << error.toString().toStdString();
}

TEST(QtHttpClient, AnAbortEndsTheTransfersThatCarryIt)
{
    LoopbackServer server;
    ASSERT_TRUE(server.start());
    // The first bytes go out, the rest never.
    ScriptedResponse heldBack = ScriptedResponse::json(QByteArray(4096, 'x'));
    // Nothing in this test opens the gate, so the server stops after 100 of the 4096 bytes and the
    // transfer is certain to be unfinished when the abort comes.
    heldBack.gate = std::make_shared<ResponseGate>();
    heldBack.gateAfterBytes = 100;
    server.setResponse("GET", QStringLiteral("/held"), heldBack);
    QtHttpClient client;
    PlainHttpRequest get = request(server.url(QStringLiteral("/held")));
    const auto abort = std::make_shared<TransferAbort>();
    get.abort = abort;

    // The chunk callback writes to this through a reference, so it has to outlive the transfer.
    qint64 received = 0;
    auto streaming = client.stream(
        get, [](const HttpResponseHead&) {},
        [&received](const QByteArray& chunk) { received += chunk.size(); });
    QElapsedTimer clock;
    clock.start();
    // The event loop is turned by hand until the first chunk is in, because the abort has to hit a
    // transfer that is already receiving. The cap of ten seconds turns a transfer that never
    // starts into a failed assertion instead of a hang.
    while (received == 0 && clock.elapsed() < 10'000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    ASSERT_GT(received, 0);
    abort->abort();
    const auto stopped = raisedAs<HttpClientException>([&] { waitForTask(std::move(streaming)); });
    ASSERT_TRUE(stopped.has_value());
    EXPECT_EQ(stopped->message(), QStringLiteral("Transfer aborted"));

    // A request whose abort has fired ends at once, also when sent whole.
    const auto late = raisedAs<HttpClientException>([&] { waitForTask(client.send(get)); });
    ASSERT_TRUE(late.has_value());
    EXPECT_EQ(late->message(), QStringLiteral("Transfer aborted"));
}
