#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkRequest>
#include <QPair>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QHttpMultiPart;
class QObject;

namespace sonorell {

class TransferAbort;

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// Header names compare without regard to case, as HTTP has it.
std::optional<QByteArray> headerValue(const HttpHeaders& headers, const QByteArray& name);
// Replaces every header of that name by one with this value, at the place of the first.
void setHeaderValue(HttpHeaders& headers, const QByteArray& name, const QByteArray& value);
void removeHeader(HttpHeaders& headers, const QByteArray& name);

// An HTTP request that can be built again and sent again, for instance after the back-end
// client renewed its token.
class HttpRequest {
public:
    virtual ~HttpRequest() = default;

    QByteArray method = QByteArrayLiteral("GET");
    QUrl url;
    // In the order they were set; the bearer token travels here as "Authorization".
    HttpHeaders headers;
    bool persistentConnection = true;
    bool followRedirects = true;
    int maxRedirects = 5;
    // Content hosts hand packages on to other hosts: then a redirect from https may change the
    // origin, but never to http. Only for requests that carry no credentials.
    bool redirectsMayLeaveOrigin = false;
    // The client's own limit for a transfer without a byte unless set.
    std::optional<std::chrono::milliseconds> idleLimit;
    // Ends the transfer when aborted; the task then raises "Transfer aborted".
    std::shared_ptr<const TransferAbort> abort;

    std::optional<QByteArray> header(const QByteArray& name) const { return headerValue(headers, name); }
    void setHeader(const QByteArray& name, const QByteArray& value) { setHeaderValue(headers, name, value); }
    // "GET https://host/path", as error texts show a request.
    QString text() const;

    // The headers, the connection mode and the redirect rules as Qt sends them. Redirects stay
    // on the request's own origin, so the headers (the token among them) never reach another host,
    // unless redirectsMayLeaveOrigin allows other https hosts.
    QNetworkRequest networkRequest() const;
};

class PlainHttpRequest : public HttpRequest {
public:
    // The charset of the body text.
    QByteArray encoding = QByteArrayLiteral("utf-8");
    QByteArray bodyBytes;
};

struct MultipartFile {
    QString field;
    QString filename;
    QByteArray contentType;
    QByteArray bytes;
};

class MultipartHttpRequest : public HttpRequest {
public:
    QList<QPair<QString, QString>> fields;
    QList<MultipartFile> files;

    // The form-data body; the caller owns it (or gives a parent).
    QHttpMultiPart* buildMultiPart(QObject* parent = nullptr) const;
};

// A fresh, unsent copy of a plain or multipart request with all of its headers, a persistent
// connection and at most five redirects on the same origin. Any other kind of request raises
// "request type is unknown, cannot copy".
std::unique_ptr<HttpRequest> copyRequest(const HttpRequest& request);

// Sends the request; a multipart body lives as long as the reply.
QNetworkReply* sendRequest(QNetworkAccessManager& manager, const HttpRequest& request);

} // namespace sonorell
