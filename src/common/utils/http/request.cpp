/*
 * Turns a request description into Qt's network objects and looks after its ordered header list.
 * On sending, networkRequest supplies headers, redirect policy and time limit, the dynamic type of
 * the request decides the body, and the manager gets both. A request is only read while it is
 * sent, so copyRequest can rebuild one of the same kind for another attempt. The list may hold a
 * name twice when it was filled directly; setHeaderValue reduces such a name to one entry.
 */
#include "common/utils/http/request.h"

#include "common/exception_handling/exceptions/general_exceptions.h"

#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <algorithm>

namespace sonorell {

namespace {

// Connection and redirect settings are reset, not taken from the source. Fields not assigned here
// keep the defaults of the fresh object, so the copy stays on its origin and has no idle limit or
// abort of its own.
void copyCommon(const HttpRequest& from, HttpRequest& to)
{
    to.method = from.method;
    to.url = from.url;
    to.headers = from.headers;
    to.persistentConnection = true;
    to.followRedirects = true;
    to.maxRedirects = 5;
}

} // namespace

// The first match wins. A header that is present with an empty value gives an empty array, which
// differs from nullopt for an absent one.
std::optional<QByteArray> headerValue(const HttpHeaders& headers, const QByteArray& name)
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return std::nullopt;
}

void setHeaderValue(HttpHeaders& headers, const QByteArray& name, const QByteArray& value)
{
    for (qsizetype i = 0; i < headers.size(); ++i) {
        if (headers.at(i).first.compare(name, Qt::CaseInsensitive) == 0) {
            headers[i].second = value;
            // The scan starts behind the entry just replaced, so that one survives: setting "A" on
            // the names A, B, a leaves A, B.
            headers.erase(std::remove_if(headers.begin() + i + 1, headers.end(),
                              [&name](const auto& header) {
                                  return header.first.compare(name, Qt::CaseInsensitive) == 0;
                              }),
                headers.end());
            return;
        }
    }
    headers.append(qMakePair(name, value));
}

void removeHeader(HttpHeaders& headers, const QByteArray& name)
{
    headers.removeIf(
        [&name](const auto& header) { return header.first.compare(name, Qt::CaseInsensitive) == 0; });
}

QString HttpRequest::text() const
{
    return QString::fromLatin1(method) + QLatin1Char(' ') + url.toString(QUrl::RemoveUserInfo);
}

QNetworkRequest HttpRequest::networkRequest() const
{
    QNetworkRequest request(url);
    for (const auto& [name, value] : headers) {
        // Qt replaces a raw header that is set again, so of duplicate names in the list the last
        // value is sent.
        request.setRawHeader(name, value);
    }
    // Comes after the loop, so "close" wins over a "Connection" header from the list.
    if (!persistentConnection) {
        request.setRawHeader(QByteArrayLiteral("Connection"), QByteArrayLiteral("close"));
    }
    // With the manual policy a redirect answer comes back to the caller as it is, with its 3xx
    // status.
    QNetworkRequest::RedirectPolicy policy = QNetworkRequest::ManualRedirectPolicy;
    if (followRedirects) {
        // From plain http (allowed for loopback only) Qt would follow a redirect to plain http
        // anywhere: such a request stays on its origin.
        const bool secure = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
        policy = redirectsMayLeaveOrigin && secure ? QNetworkRequest::NoLessSafeRedirectPolicy
                                                   : QNetworkRequest::SameOriginRedirectPolicy;
    }
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, policy);
    request.setMaximumRedirectsAllowed(maxRedirects);
    if (idleLimit) {
        request.setTransferTimeout(static_cast<int>(idleLimit->count()));
    }
    return request;
}

QHttpMultiPart* MultipartHttpRequest::buildMultiPart(QObject* parent) const
{
    auto* multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType, parent);
    for (const auto& [name, value] : fields) {
        QHttpPart part;
        part.setHeader(
            QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"%1\"").arg(name));
        part.setBody(value.toUtf8());
        multiPart->append(part);
    }
    for (const MultipartFile& file : files) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
            QStringLiteral("form-data; name=\"%1\"; filename=\"%2\"").arg(file.field, file.filename));
        // Without a content type the part carries no such header, rather than an empty one.
        if (!file.contentType.isEmpty()) {
            part.setHeader(QNetworkRequest::ContentTypeHeader, file.contentType);
        }
        part.setBody(file.bytes);
        multiPart->append(part);
    }
    return multiPart;
}

// The casts also match classes derived further from these two; such a request is copied as the
// plain or multipart base, without its added fields.
std::unique_ptr<HttpRequest> copyRequest(const HttpRequest& request)
{
    if (const auto* plain = dynamic_cast<const PlainHttpRequest*>(&request)) {
        auto copy = std::make_unique<PlainHttpRequest>();
        copyCommon(request, *copy);
        copy->encoding = plain->encoding;
        copy->bodyBytes = plain->bodyBytes;
        return copy;
    }
    if (const auto* multipart = dynamic_cast<const MultipartHttpRequest*>(&request)) {
        auto copy = std::make_unique<MultipartHttpRequest>();
        copyCommon(request, *copy);
        copy->fields = multipart->fields;
        copy->files = multipart->files;
        return copy;
    }
    throw PlainException(QStringLiteral("request type is unknown, cannot copy"));
}

QNetworkReply* sendRequest(QNetworkAccessManager& manager, const HttpRequest& request)
{
    const QNetworkRequest networkRequest = request.networkRequest();
    if (const auto* multipart = dynamic_cast<const MultipartHttpRequest*>(&request)) {
        QHttpMultiPart* body = multipart->buildMultiPart();
        QNetworkReply* reply = manager.sendCustomRequest(networkRequest, request.method, body);
        // The body was built without a parent, so until this line nothing owns it. Qt reads the
        // parts while it sends, so the body must not be freed before the reply is done.
        body->setParent(reply);
        return reply;
    }
    // Any other kind of request is sent with an empty body, whereas copyRequest raises for it.
    const auto* plain = dynamic_cast<const PlainHttpRequest*>(&request);
    const QByteArray body = plain != nullptr ? plain->bodyBytes : QByteArray();
    return manager.sendCustomRequest(networkRequest, request.method, body);
}

} // namespace sonorell
