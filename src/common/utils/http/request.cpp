#include "common/utils/http/request.h"

#include "common/exception_handling/exceptions/general_exceptions.h"

#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace sonorell {

namespace {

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

QNetworkRequest HttpRequest::networkRequest() const
{
    QNetworkRequest request(url);
    for (const auto& [name, value] : headers) {
        request.setRawHeader(name, value);
    }
    if (!persistentConnection) {
        request.setRawHeader(QByteArrayLiteral("Connection"), QByteArrayLiteral("close"));
    }
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         followRedirects ? QNetworkRequest::SameOriginRedirectPolicy
                                         : QNetworkRequest::ManualRedirectPolicy);
    request.setMaximumRedirectsAllowed(maxRedirects);
    return request;
}

QHttpMultiPart* MultipartHttpRequest::buildMultiPart(QObject* parent) const
{
    auto* multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType, parent);
    for (const auto& [name, value] : fields) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"%1\"").arg(name));
        part.setBody(value.toUtf8());
        multiPart->append(part);
    }
    for (const MultipartFile& file : files) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"%1\"; filename=\"%2\"").arg(file.field, file.filename));
        if (!file.contentType.isEmpty()) {
            part.setHeader(QNetworkRequest::ContentTypeHeader, file.contentType);
        }
        part.setBody(file.bytes);
        multiPart->append(part);
    }
    return multiPart;
}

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
        body->setParent(reply);
        return reply;
    }
    const auto* plain = dynamic_cast<const PlainHttpRequest*>(&request);
    const QByteArray body = plain != nullptr ? plain->bodyBytes : QByteArray();
    return manager.sendCustomRequest(networkRequest, request.method, body);
}

} // namespace sonorell
