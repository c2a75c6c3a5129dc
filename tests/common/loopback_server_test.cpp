/*
 * Drives the loopback HTTPS server with a real Qt network client. One test checks that scripted
 * replies arrive and that the requests are recorded, the other that a client without the test
 * authority gets an error. Both send through one coroutine that folds a failure into the returned
 * bytes, and block until it ends. The server must be started before its URLs are used.
 */
#include "common/utils/task_utils.h"
#include "support/loopback_server.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <gtest/gtest.h>

#include <qcoro/qcoronetworkreply.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// An empty body selects GET, any other body POST. A failure comes back as text that starts with
// "error", so callers test for that prefix.
QCoro::Task<QByteArray> fetch(QNetworkAccessManager& manager, QNetworkRequest request, QByteArray body = {})
{
    // The reply must outlive the await, because its error and body are read from it afterwards.
    std::unique_ptr<QNetworkReply> reply(body.isEmpty() ? manager.get(request) : manager.post(request, body));
    co_await reply.get();
    if (reply->error() != QNetworkReply::NoError) {
        co_return QByteArray("error: ") + reply->errorString().toUtf8();
    }
    co_return reply->readAll();
}

} // namespace

// The fixture every back-end test relies on: real TLS, verified against the test authority.
TEST(LoopbackServer, ServesScriptedResponsesOverVerifiedTlsAndRecordsRequests)
{
    LoopbackServer server;
    ASSERT_TRUE(server.start());
    server.setResponse("GET", QStringLiteral("/api/v1/customer"), ScriptedResponse::json(R"({"id":1})"));
    server.setHandler("POST", QStringLiteral("/token"), [](const RecordedRequest& request) {
        return ScriptedResponse::json("{\"echo\":\"" + request.body + "\"}");
    });

    QNetworkAccessManager manager;
    QNetworkRequest get(server.url(QStringLiteral("/api/v1/customer")));
    get.setRawHeader("Authorization", "Bearer abc");
    EXPECT_EQ(waitForTask(fetch(manager, get)), QByteArray(R"({"id":1})"));

    QNetworkRequest post(server.url(QStringLiteral("/token")));
    post.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    EXPECT_EQ(waitForTask(fetch(manager, post, "grant_type=password")), QByteArray(R"({"echo":"grant_type=password"})"));
    EXPECT_TRUE(waitForTask(fetch(manager, QNetworkRequest(server.url(QStringLiteral("/missing"))))).startsWith("error"));

    // The failed request for /missing counts too, and the list keeps the order of sending: 0 is
    // the first GET, 1 the POST. The header was sent as "Authorization" but is looked up in lower
    // case.
    ASSERT_EQ(server.requests().size(), 3);
    EXPECT_EQ(server.requests().at(0).headers.value("authorization"), QByteArray("Bearer abc"));
    EXPECT_EQ(server.requests().at(1).method, QByteArray("POST"));
}

TEST(LoopbackServer, AnUntrustedClientRefusesTheCertificate)
{
    LoopbackServer server;
    ASSERT_TRUE(server.start());
    server.setResponse("GET", QStringLiteral("/x"), ScriptedResponse::json("{}"));
    QNetworkAccessManager manager;
    QNetworkRequest request(server.url(QStringLiteral("/x")));
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    // With the system authorities alone, the server's certificate cannot be verified, so the
    // request fails although a response for /x is scripted.
    config.setCaCertificates(QSslConfiguration::systemCaCertificates());
    request.setSslConfiguration(config);
    EXPECT_TRUE(waitForTask(fetch(manager, request)).startsWith("error"));
}
