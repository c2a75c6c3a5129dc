#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QUrl>

#include <functional>
#include <memory>

class QSslSocket;

namespace sonorell::tests {

struct TestCertificates;

struct RecordedRequest {
    QByteArray method;
    QString path;   // without the query
    QString query;  // without "?"
    QMap<QByteArray, QByteArray> headers; // names lower-cased
    QByteArray body;
};

// Holds back the body of the responses that carry it until the test opens it.
class ResponseGate : public QObject {
    Q_OBJECT

public:
    void open()
    {
        m_open = true;
        Q_EMIT opened();
    }
    bool isOpen() const { return m_open; }

Q_SIGNALS:
    void opened();

private:
    bool m_open = false;
};

struct ScriptedResponse {
    int status = 200;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    // Close the connection without answering, to show a broken transfer.
    bool dropConnection = false;
    // Without "Content-Length": the body goes out in chunked encoding, chunkBytes per chunk.
    bool chunked = false;
    qsizetype chunkBytes = 4096;
    // Close the connection once this many body bytes went out.
    qsizetype dropAfterBytes = -1;
    // The head and the first gateAfterBytes of the body (as sent, chunk framing included) go out
    // at once, the rest once the gate is open.
    std::shared_ptr<ResponseGate> gate;
    qsizetype gateAfterBytes = 0;

    static ScriptedResponse json(const QByteArray& body, int status = 200);
};

// A loopback HTTPS server that plays the back end, the token endpoint, the content host and
// the cloud file store in tests: scripted responses per method and path, every request
// recorded. It listens on 127.0.0.1 only and uses the test certificate authority.
class LoopbackServer : public QTcpServer {
    Q_OBJECT

public:
    using Handler = std::function<ScriptedResponse(const RecordedRequest&)>;

    explicit LoopbackServer(bool useTls = true, QObject* parent = nullptr);

    // Listens on a free port and makes the test authority trusted in this process.
    bool start();
    QUrl url(const QString& path = {}) const;

    void setResponse(const QByteArray& method, const QString& path, ScriptedResponse response);
    void setHandler(const QByteArray& method, const QString& path, Handler handler);
    // Used when no scripted response matches; 404 otherwise.
    void setFallback(Handler handler);
    // The server certificate to present; the trusted test authority's unless set.
    void setCertificates(const TestCertificates& certificates) { m_certificates = &certificates; }

    const QList<RecordedRequest>& requests() const { return m_requests; }
    QList<RecordedRequest> requestsTo(const QString& path) const;
    void clearRequests() { m_requests.clear(); }

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    struct Connection {
        QByteArray buffer;
    };
    void readFrom(QTcpSocket* socket);
    // The body as sent: chunk framing, cut short for a drop.
    static QByteArray wireBody(const ScriptedResponse& response);
    static void endBody(QTcpSocket* socket, const ScriptedResponse& response);
    ScriptedResponse answer(const RecordedRequest& request);

    bool m_useTls;
    const TestCertificates* m_certificates;
    QHash<QString, Handler> m_handlers;
    Handler m_fallback;
    QList<RecordedRequest> m_requests;
    QHash<QTcpSocket*, Connection> m_connections;
};

} // namespace sonorell::tests
