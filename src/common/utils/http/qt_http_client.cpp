#include "common/utils/http/qt_http_client.h"

#include "common/utils/http/http_client_exception.h"
#include "common/utils/http/transfer_abort.h"
#include "common/utils/uri_handling/url_util.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslError>
#include <QStringList>

#include <qcoro/qcoronetworkreply.h>

namespace sonorell {

namespace {

struct ReplyDeleter {
    void operator()(QNetworkReply* reply) const
    {
        if (!reply->isFinished()) {
            // A task dropped while waiting: nobody may be resumed by the abort's signals.
            QObject::disconnect(reply, nullptr, nullptr, nullptr);
            reply->abort();
        }
        // The reply may be the sender whose signal resumed us.
        reply->deleteLater();
    }
};

// The errors Qt derives from an HTTP error status; every other error means the request got no
// complete answer.
bool isHttpStatusError(QNetworkReply::NetworkError error)
{
    const int code = static_cast<int>(error);
    return (code >= 201 && code <= 299) || (code >= 401 && code <= 499)
        || error == QNetworkReply::ProtocolInvalidOperationError // 400
        || error == QNetworkReply::ProxyAuthenticationRequiredError; // 407
}

// Qt hands over what it has buffered; a package is written on in pieces of at most this size.
constexpr qint64 kChunkBytes = 256 * 1024;

void collectCertificateErrors(QNetworkReply* raw, QObject* context, QStringList& errors)
{
    QObject::connect(raw, &QNetworkReply::sslErrors, context, [&errors](const QList<QSslError>& sslErrors) {
        for (const QSslError& error : sslErrors) {
            errors << error.errorString();
        }
    });
}

// Ends the reply when the request's abort fires; one already aborted ends it at once.
void abortWith(const HttpRequest& request, QNetworkReply* raw, QObject* context)
{
    if (!request.abort) {
        return;
    }
    if (request.abort->isAborted()) {
        raw->abort();
        return;
    }
    QObject::connect(request.abort.get(), &TransferAbort::aborted, context, [raw] { raw->abort(); });
}

// Raises unless the request got a complete HTTP answer, whatever its status.
void raiseTransportFailure(const QNetworkReply& reply, const QStringList& certificateErrors,
    std::chrono::milliseconds idleLimit, const HttpRequest& request)
{
    const QString requestText = request.text();
    const QNetworkReply::NetworkError error = reply.error();
    if (error == QNetworkReply::OperationCanceledError && request.abort && request.abort->isAborted()) {
        throw HttpClientException(QStringLiteral("Transfer aborted"), requestText);
    }
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!certificateErrors.isEmpty()) {
        throw HttpClientException(
            QStringLiteral("CERTIFICATE_VERIFY_FAILED: ") + certificateErrors.join(QStringLiteral("; ")),
            requestText);
    }
    if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError) {
        throw HttpClientException(
            QStringLiteral("No data received for %1 ms").arg(idleLimit.count()), requestText);
    }
    if (!status.isValid() || (error != QNetworkReply::NoError && !isHttpStatusError(error))) {
        throw HttpClientException(reply.errorString(), requestText);
    }
}

// Plain http reaches only the machine itself; every other address gets https with its certificate
// checked. Refused before anything is sent, so nothing goes out in clear.
void requireAllowedTransport(const HttpRequest& request)
{
    if (!UrlUtil::isTransportAllowed(request.url)) {
        throw HttpClientException(
            QStringLiteral("Only https, or plain http to a loopback address, is allowed"), request.text());
    }
}

HttpHeaders headersOf(const QNetworkReply& reply)
{
    HttpHeaders headers;
    for (const auto& [name, value] : reply.rawHeaderPairs()) {
        headers.append(qMakePair(name, value));
    }
    return headers;
}

} // namespace

QtHttpClient::QtHttpClient(std::chrono::milliseconds idleLimit)
    : m_manager(std::make_unique<QNetworkAccessManager>())
    , m_idleLimit(idleLimit)
{
    m_manager->setTransferTimeout(static_cast<int>(idleLimit.count()));
}

QtHttpClient::~QtHttpClient() = default;

QCoro::Task<HttpResponse> QtHttpClient::send(const HttpRequest& request, qint64 maxBodyBytes)
{
    requireAllowedTransport(request);
    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(sendRequest(*m_manager, request));
    QNetworkReply* const raw = reply.get();
    // The connections end with this frame, whatever way it ends.
    QObject context;
    QByteArray body;
    bool tooLarge = false;
    QStringList certificateErrors;
    const auto refuseBody = [&tooLarge, raw] {
        if (!tooLarge) {
            tooLarge = true;
            // Not from inside the reply's own signal.
            QMetaObject::invokeMethod(raw, &QNetworkReply::abort, Qt::QueuedConnection);
        }
    };
    QObject::connect(raw, &QNetworkReply::metaDataChanged, &context, [raw, maxBodyBytes, refuseBody] {
        const QVariant length = raw->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > maxBodyBytes) {
            refuseBody();
        }
    });
    const auto readBody = [raw, &body, &tooLarge, maxBodyBytes, refuseBody] {
        if (tooLarge || !raw->isOpen()) {
            return;
        }
        body += raw->read(maxBodyBytes + 1 - body.size());
        if (body.size() > maxBodyBytes) {
            refuseBody();
        }
    };
    QObject::connect(raw, &QNetworkReply::readyRead, &context, readBody);
    collectCertificateErrors(raw, &context, certificateErrors);
    abortWith(request, raw, &context);

    if (!raw->isFinished()) {
        co_await raw;
    }
    readBody();

    if (tooLarge) {
        throw HttpClientException(
            QStringLiteral("Response body larger than %1 bytes").arg(maxBodyBytes), request.text());
    }
    raiseTransportFailure(*raw, certificateErrors, m_idleLimit, request);

    HttpResponse response;
    response.statusCode = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    response.headers = headersOf(*raw);
    response.body = std::move(body);
    response.requestMethod = request.method;
    response.requestUrl = request.url;
    co_return response;
}

QCoro::Task<HttpResponseHead> QtHttpClient::stream(
    const HttpRequest& request, HeadSink onHead, ChunkSink onChunk)
{
    requireAllowedTransport(request);
    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(sendRequest(*m_manager, request));
    QNetworkReply* const raw = reply.get();
    QObject context;
    QStringList certificateErrors;
    collectCertificateErrors(raw, &context, certificateErrors);
    std::optional<HttpResponseHead> head;
    std::exception_ptr sinkError;
    const auto deliver = [raw, &head, &sinkError, &onHead, &onChunk] {
        if (sinkError || !raw->isOpen()) {
            return;
        }
        try {
            if (!head) {
                HttpResponseHead received;
                received.statusCode = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                received.headers = headersOf(*raw);
                const QVariant length = raw->header(QNetworkRequest::ContentLengthHeader);
                if (length.isValid()) {
                    received.contentLength = length.toLongLong();
                }
                head = std::move(received);
                onHead(*head);
            }
            while (raw->bytesAvailable() > 0) {
                onChunk(raw->read(kChunkBytes));
            }
        } catch (...) {
            // Qt's signals must not carry the error: the task raises it once the reply ended.
            sinkError = std::current_exception();
            QMetaObject::invokeMethod(raw, &QNetworkReply::abort, Qt::QueuedConnection);
        }
    };
    QObject::connect(raw, &QNetworkReply::readyRead, &context, deliver);
    abortWith(request, raw, &context);

    if (!raw->isFinished()) {
        co_await raw;
    }
    if (sinkError) {
        std::rethrow_exception(sinkError);
    }
    raiseTransportFailure(*raw, certificateErrors, request.idleLimit.value_or(m_idleLimit), request);
    deliver();
    if (sinkError) {
        std::rethrow_exception(sinkError);
    }
    HttpResponseHead result = *head;
    co_return result;
}

} // namespace sonorell
