/*
 * A small HTTP/1.1 server driven by the event loop, for tests that need scripted answers and
 * broken transfers. Each connection collects bytes in its own buffer; readFrom() cuts complete
 * requests out of it, records them, asks answer() for a response and writes that out. A response
 * can drop the connection, stop partway through the body, be chunked or wait at a gate. Call
 * start() before url(), as the port is known only once the server listens.
 */
#include "support/loopback_server.h"

#include "support/test_certificates.h"

#include <QHostAddress>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QUrlQuery>

namespace sonorell::tests {

namespace {

// The method is upper-cased so that "get" and "GET" share a route; the path must match exactly,
// without a query.
QString routeKey(const QByteArray& method, const QString& path)
{
    return QString::fromLatin1(method.toUpper()) + QLatin1Char(' ') + path;
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

} // namespace

ScriptedResponse ScriptedResponse::json(const QByteArray& body, int status)
{
    ScriptedResponse response;
    response.status = status;
    response.body = body;
    response.headers << qMakePair(QByteArray("Content-Type"), QByteArray("application/json"));
    return response;
}

LoopbackServer::LoopbackServer(bool useTls, QObject* parent)
    : QTcpServer(parent), m_useTls(useTls), m_certificates(&TestCertificates::instance())
{
}

bool LoopbackServer::start()
{
    // The test authority has to be trusted before a client in this process connects, or its TLS
    // handshake would reject the certificate.
    if (m_useTls) {
        TestCertificates::trustInThisProcess();
    }
    // Port 0 lets the system pick a free port, so several servers can run side by side.
    return listen(QHostAddress::LocalHost, 0);
}

QUrl LoopbackServer::url(const QString& path) const
{
    QUrl result;
    result.setScheme(m_useTls ? QStringLiteral("https") : QStringLiteral("http"));
    result.setHost(QStringLiteral("127.0.0.1"));
    result.setPort(serverPort());
    result.setPath(path.isEmpty() ? QStringLiteral("/") : path);
    return result;
}

void LoopbackServer::setResponse(const QByteArray& method, const QString& path, ScriptedResponse response)
{
    // The handler keeps its own copy of the response and returns it for every request. A later
    // registration for the same method and path replaces it.
    m_handlers.insert(routeKey(method, path), [response](const RecordedRequest&) { return response; });
}

void LoopbackServer::setHandler(const QByteArray& method, const QString& path, Handler handler)
{
    m_handlers.insert(routeKey(method, path), std::move(handler));
}

void LoopbackServer::setFallback(Handler handler) { m_fallback = std::move(handler); }

QList<RecordedRequest> LoopbackServer::requestsTo(const QString& path) const
{
    QList<RecordedRequest> result;
    for (const RecordedRequest& request : m_requests) {
        if (request.path == path) {
            result << request;
        }
    }
    return result;
}

void LoopbackServer::incomingConnection(qintptr socketDescriptor)
{
    QTcpSocket* socket = nullptr;
    // The socket is created here, not by QTcpServer, so that it can be a TLS one; it does not
    // enter the pending connection queue and is served through its signals.
    if (m_useTls) {
        auto* tls = new QSslSocket(this);
        if (!tls->setSocketDescriptor(socketDescriptor)) {
            delete tls;
            return;
        }
        const TestCertificates& certificates = *m_certificates;
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(certificates.serverCertificate);
        config.setPrivateKey(certificates.serverKey);
        config.setPeerVerifyMode(QSslSocket::VerifyNone); // clients present no certificate
        tls->setSslConfiguration(config);
        tls->startServerEncryption();
        socket = tls;
    } else {
        socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(socketDescriptor)) {
            delete socket;
            return;
        }
    }
    m_connections.insert(socket, {});
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        m_connections.remove(socket);
        // Deleted later because this runs inside the socket's own signal.
        socket->deleteLater();
    });
}

void LoopbackServer::readFrom(QTcpSocket* socket)
{
    Connection& connection = m_connections[socket];
    connection.buffer += socket->readAll();
    // One read may bring part of a request or several at once, so the loop runs until the buffer
    // holds no complete one.
    while (true) {
        const qsizetype headerEnd = connection.buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0) {
            return;
        }
        // Splitting at "\n" leaves a "\r" on the lines, which the trimming below removes.
        const QList<QByteArray> lines = connection.buffer.left(headerEnd).split('\n');
        if (lines.isEmpty()) {
            return;
        }
        const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
        // Without at least a method and a target there is nothing to route: the connection closes
        // with no answer and no record.
        if (requestLine.size() < 2) {
            socket->disconnectFromHost();
            return;
        }
        RecordedRequest request;
        request.method = requestLine.at(0);
        const QUrl target(QString::fromLatin1(requestLine.at(1)));
        request.path = target.path();
        request.query = target.query();
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines.at(i).indexOf(':');
            if (colon > 0) {
                request.headers.insert(lines.at(i).left(colon).trimmed().toLower(), lines.at(i).mid(colon + 1).trimmed());
            }
        }
        const qsizetype length = request.headers.value("content-length", "0").toLongLong();
        // Four bytes for the blank line: with headerEnd at 100 and a length of 20, 124 bytes are
        // needed. Nothing has been removed from the buffer yet, so the next read parses the
        // headers again from the start.
        if (connection.buffer.size() < headerEnd + 4 + length) {
            return;
        }
        request.body = connection.buffer.mid(headerEnd + 4, length);
        // Removes just this request; bytes of a following one stay for the next round.
        connection.buffer.remove(0, headerEnd + 4 + length);
        // Recorded before answering, so even a request whose connection is dropped shows up in
        // requestsTo().
        m_requests << request;

        const ScriptedResponse response = answer(request);
        if (response.dropConnection) {
            // abort() emits disconnected at once, and that handler removes this connection's
            // entry. The reference to it is then dead, so the function must return here.
            socket->abort();
            return;
        }
        QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
        for (const auto& [name, value] : response.headers) {
            out += name + ": " + value + "\r\n";
        }
        if (response.chunked) {
            out += "Transfer-Encoding: chunked\r\n";
        } else {
            // Announces the full body even when dropAfterBytes cuts it: for 100 bytes cut at 40
            // the client is promised 100, gets 40 and sees the transfer break off.
            out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
        }
        out += "Connection: keep-alive\r\n\r\n";
        const QByteArray body = wireBody(response);
        if (response.gate && !response.gate->isOpen()) {
            // gateAfterBytes counts bytes as sent, so for a chunked response the size lines count
            // too.
            socket->write(out + body.left(response.gateAfterBytes));
            // The client may be gone before the gate opens; the guarded pointer is then null and
            // the rest is discarded.
            const QPointer<QTcpSocket> target(socket);
            const QByteArray rest = body.mid(response.gateAfterBytes);
            connect(response.gate.get(), &ResponseGate::opened, this, [target, response, rest] {
                if (target) {
                    target->write(rest);
                    endBody(target, response);
                }
            }, Qt::SingleShotConnection);
            return;
        }
        socket->write(out + body);
        endBody(socket, response);
    }
}

namespace {

bool dropsBody(const ScriptedResponse& response)
{
    // A negative value means no cut, and a cut at or past the end is none either: a body of 10 is
    // cut at 0 to 9, not at 10.
    return response.dropAfterBytes >= 0 && response.dropAfterBytes < response.body.size();
}

} // namespace

QByteArray LoopbackServer::wireBody(const ScriptedResponse& response)
{
    QByteArray body = response.body;
    const bool drop = dropsBody(response);
    if (drop) {
        // Cut before the chunks are made, so the limit counts body bytes and not chunk framing.
        body.truncate(response.dropAfterBytes);
    }
    if (!response.chunked) {
        return body;
    }
    QByteArray out;
    // chunkBytes must be above zero or the loop would not advance. Ten bytes in fours give chunks
    // of 4, 4 and 2; the sizes are written in hexadecimal, so 16 becomes "10".
    for (qsizetype at = 0; at < body.size(); at += response.chunkBytes) {
        const QByteArray piece = body.mid(at, response.chunkBytes);
        out += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
    }
    // The zero chunk marks a complete body; leaving it out lets the client tell that the transfer
    // was cut.
    if (!drop) {
        out += "0\r\n\r\n";
    }
    return out;
}

void LoopbackServer::endBody(QTcpSocket* socket, const ScriptedResponse& response)
{
    if (dropsBody(response)) {
        socket->flush();
        // Unlike abort(), this closes only after pending bytes are written, so the client gets the
        // part before the cut. A complete body leaves the connection open for further requests.
        socket->disconnectFromHost();
    }
}

ScriptedResponse LoopbackServer::answer(const RecordedRequest& request)
{
    // An exact method and path wins over the fallback; with neither, the answer is a 404 with no
    // body set.
    const auto handler = m_handlers.constFind(routeKey(request.method, request.path));
    if (handler != m_handlers.constEnd()) {
        return (*handler)(request);
    }
    if (m_fallback) {
        return m_fallback(request);
    }
    ScriptedResponse notFound;
    notFound.status = 404;
    return notFound;
}

} // namespace sonorell::tests
