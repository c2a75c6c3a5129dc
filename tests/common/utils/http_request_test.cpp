/*
 * Checks that copyRequest yields an independent request that can be sent again, and what happens
 * to its headers when the server redirects. The first tests compare fields in memory; the later
 * ones send the copy through Qt's network stack to a small server in the same process and inspect
 * what it recorded. Client and server share one thread, so both advance only while send() runs the
 * event loop. A test registers its answers before sending and reads the recorded requests
 * afterwards.
 */
#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/utils/http/http_response_status.h"
#include "common/utils/http/request.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>

#include <qcoro/qcoronetworkreply.h>
#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include <functional>

namespace sonorell {
namespace {

// A plain HTTP/1.1 server on 127.0.0.1 that records each request's head and body and answers
// from a script keyed by path.
class LoopbackServer : public QObject {
public:
    struct Recorded {
        QByteArray method;
        QByteArray path;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        // Finds the first header of that name, ignoring letter case as HTTP does. A missing header
        // gives an empty value, which onData turns into a body length of 0.
        QByteArray header(const QByteArray& name) const
        {
            for (const auto& [key, value] : headers) {
                if (key.compare(name, Qt::CaseInsensitive) == 0) {
                    return value;
                }
            }
            return {};
        }
    };
    using Responder = std::function<QByteArray(const Recorded&)>;

    LoopbackServer()
    {
        // No port is given, so the system picks a free one and several servers can run side by
        // side; url() asks for the port that was chosen.
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onData(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QUrl url(const QString& path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }

    // Registering a path again replaces its earlier answer.
    void on(const QByteArray& path, Responder responder) { m_responders.insert(path, std::move(responder)); }
    const QList<Recorded>& requests() const { return m_requests; }

    // Each extra header must bring its own CR LF, because Content-Length is appended directly
    // behind them. That length tells the client where the body ends while the connection stays
    // open.
    static QByteArray answer(int status, const QByteArray& reason, const QByteArray& extraHeaders,
                             const QByteArray& body = {})
    {
        return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n" + extraHeaders
            + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    }

private:
    // TCP may deliver a request in pieces, so data is collected per socket, and the method returns
    // early until the head, and then the body, is complete. The head is parsed anew on each call,
    // but the request is recorded and answered just once, when all of it is there.
    void onData(QTcpSocket* socket)
    {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0) {
            return;
        }
        Recorded request;
        // Splitting at LF leaves a CR at the end of each line, which the trimming below removes.
        const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
        const QList<QByteArray> first = lines.first().trimmed().split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0) {
                request.headers.append({lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
            }
        }
        const qsizetype length = request.header("Content-Length").toLongLong();
        // The 4 is the blank line's CR LF CR LF. With the head ending at 100 and a Content-Length
        // of 5, the request is complete at 109 bytes.
        if (buffer.size() < headEnd + 4 + length) {
            return;
        }
        request.body = buffer.mid(headEnd + 4, length);
        // Removes just this request; bytes behind it belong to the next one on the same
        // connection.
        buffer.remove(0, headEnd + 4 + length);
        m_requests.append(request);
        // An unregistered path yields an empty function, which tests as false and leads to the
        // 404.
        const auto responder = m_responders.value(request.path);
        socket->write(responder ? responder(request) : answer(404, "Not Found", {}));
    }

    QTcpServer m_server;
    QHash<QByteArray, Responder> m_responders;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QList<Recorded> m_requests;
};

struct Outcome {
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    bool success = false;
    QByteArray body;
};

// Sends the request and blocks until the reply has finished. waitFor runs an event loop meanwhile,
// which also lets a LoopbackServer in this thread accept and answer. The manager and the lambda
// are locals that the coroutine refers to, so they must stay alive until waitFor returns.
Outcome send(const HttpRequest& request)
{
    QNetworkAccessManager manager;
    auto run = [&]() -> QCoro::Task<Outcome> {
        QNetworkReply* reply = sendRequest(manager, request);
        co_await reply;
        // Everything needed is taken out of the reply before it is handed over for deletion.
        Outcome outcome{reply->error(), ResponseStatusCodeExtension::isSuccess(*reply), reply->readAll()};
        reply->deleteLater();
        co_return outcome;
    };
    return QCoro::waitFor(run());
}

// A kind of request that copyRequest has no case for.
class UnknownRequest : public HttpRequest {};

TEST(CopyRequest, PlainCopyKeepsEverythingAndIsIndependent)
{
    PlainHttpRequest original;
    original.method = "POST";
    original.url = QUrl(QStringLiteral("https://example.invalid/api/v1/customer"));
    original.headers = {{"Authorization", "Bearer t0k"}, {"X-Device-Name", "table"}};
    original.encoding = "latin1";
    original.bodyBytes = "{\"a\":1}";
    // Set to values the copy must not take over: the expectations below want redirects followed
    // again, up to 5.
    original.followRedirects = false;
    original.maxRedirects = 0;

    const std::unique_ptr<HttpRequest> copy = copyRequest(original);
    auto* plain = dynamic_cast<PlainHttpRequest*>(copy.get());
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->method, original.method);
    EXPECT_EQ(plain->url, original.url);
    EXPECT_EQ(plain->headers, original.headers);
    EXPECT_EQ(plain->encoding, QByteArray("latin1"));
    EXPECT_EQ(plain->bodyBytes, original.bodyBytes);
    EXPECT_TRUE(plain->persistentConnection);
    EXPECT_TRUE(plain->followRedirects);
    EXPECT_EQ(plain->maxRedirects, 5);

    const QNetworkRequest network = plain->networkRequest();
    // Following is limited to the same origin, which keeps the Authorization header from
    // travelling to another server.
    EXPECT_EQ(network.attribute(QNetworkRequest::RedirectPolicyAttribute).toInt(),
              int(QNetworkRequest::SameOriginRedirectPolicy));
    EXPECT_EQ(network.maximumRedirectsAllowed(), 5);
    EXPECT_EQ(network.rawHeader("Authorization"), QByteArray("Bearer t0k"));

    // Changing the copy's headers must leave the original with its two.
    plain->headers.append(qMakePair(QByteArray("X-Extra"), QByteArray("1")));
    EXPECT_EQ(original.headers.size(), 2);
}

TEST(CopyRequest, MultipartCopyAndUnknownKinds)
{
    MultipartHttpRequest original;
    original.method = "POST";
    original.url = QUrl(QStringLiteral("https://example.invalid/upload"));
    original.headers = {{"Authorization", "Bearer t0k"}};
    original.fields = {{QStringLiteral("name"), QStringLiteral("log")}};
    original.files = {{QStringLiteral("file"), QStringLiteral("a.log"), "text/plain", "line"}};
    const std::unique_ptr<HttpRequest> copy = copyRequest(original);
    auto* multipart = dynamic_cast<MultipartHttpRequest*>(copy.get());
    ASSERT_NE(multipart, nullptr);
    EXPECT_EQ(multipart->fields, original.fields);
    ASSERT_EQ(multipart->files.size(), 1);
    EXPECT_EQ(multipart->files[0].bytes, QByteArray("line"));
    EXPECT_EQ(multipart->headers, original.headers);

    try {
        copyRequest(UnknownRequest());
        FAIL() << "an unknown kind must not be copied";
    } catch (const PlainException& error) {
        EXPECT_EQ(error.toString(), QStringLiteral("Exception: request type is unknown, cannot copy"));
    }
}

TEST(CopyRequest, ACopySentAgainFollowsSameOriginRedirectsWithItsHeaders)
{
    LoopbackServer server;
    // The relative Location keeps scheme, host and port, so the redirect stays within the origin
    // and is followed.
    server.on("/old", [](const auto&) { return LoopbackServer::answer(302, "Found", "Location: /new\r\n"); });
    server.on("/new", [](const auto&) { return LoopbackServer::answer(200, "OK", {}, "done"); });
    PlainHttpRequest original;
    original.url = server.url(QStringLiteral("/old"));
    original.headers = {{"Authorization", "Bearer t0k"}};

    const Outcome outcome = send(*copyRequest(original));
    EXPECT_EQ(outcome.error, QNetworkReply::NoError);
    EXPECT_TRUE(outcome.success);
    EXPECT_EQ(outcome.body, QByteArray("done"));
    // Qt may send the first GET twice to so fast a server; what matters is where the token went.
    ASSERT_FALSE(server.requests().isEmpty());
    const auto& last = server.requests().last();
    EXPECT_EQ(last.path, QByteArray("/new"));
    EXPECT_EQ(last.header("Authorization"), QByteArray("Bearer t0k"));
}

TEST(CopyRequest, TheTokenNeverFollowsARedirectToAnotherOrigin)
{
    LoopbackServer api;
    LoopbackServer elsewhere;
    // Both servers share the host but not the port, and the port is part of an origin, so this
    // redirect crosses origins.
    const QByteArray target = elsewhere.url(QStringLiteral("/steal")).toEncoded();
    api.on("/data", [&](const auto&) { return LoopbackServer::answer(302, "Found", "Location: " + target + "\r\n"); });
    elsewhere.on("/steal", [](const auto&) { return LoopbackServer::answer(200, "OK", {}, "stolen"); });
    PlainHttpRequest original;
    original.url = api.url(QStringLiteral("/data"));
    original.headers = {{"Authorization", "Bearer t0k"}};

    const Outcome outcome = send(*copyRequest(original));
    // The refused redirect ends the request with an error instead of passing the 302 on as a
    // result.
    EXPECT_NE(outcome.error, QNetworkReply::NoError);
    EXPECT_FALSE(outcome.success);
    // An empty list proves more than a missing token would: the other server was not contacted at
    // all.
    EXPECT_TRUE(elsewhere.requests().isEmpty());
}

TEST(CopyRequest, MultipartBodyReachesTheServer)
{
    LoopbackServer server;
    server.on("/upload", [](const auto&) { return LoopbackServer::answer(201, "Created", {}); });
    MultipartHttpRequest request;
    request.method = "POST";
    request.url = server.url(QStringLiteral("/upload"));
    request.fields = {{QStringLiteral("name"), QStringLiteral("log")}};
    request.files = {{QStringLiteral("file"), QStringLiteral("a.log"), "text/plain", "line one"}};

    const Outcome outcome = send(*copyRequest(request));
    // 201 counts as success too, not just 200.
    EXPECT_TRUE(outcome.success);
    ASSERT_EQ(server.requests().size(), 1);
    const auto& received = server.requests()[0];
    EXPECT_EQ(received.method, QByteArray("POST"));
    // Only the start is compared, because the boundary that follows it is not known to the test.
    EXPECT_TRUE(received.header("Content-Type").startsWith("multipart/form-data"));
    EXPECT_TRUE(received.body.contains("name=\"file\"; filename=\"a.log\""));
    EXPECT_TRUE(received.body.contains("line one"));
    EXPECT_TRUE(received.body.contains("name=\"name\""));
}

} // namespace
} // namespace sonorell
