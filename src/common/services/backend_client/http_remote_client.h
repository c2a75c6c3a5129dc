#pragma once

#include "common/services/backend_client/i_request_interceptor.h"
#include "common/services/backend_client/i_response_interceptor.h"
#include "common/utils/http/i_http_client.h"

#include <QList>
#include <QUrl>

#include <memory>

namespace sonorell {

class KeycloakAuthenticator;

// The client of the back end's REST service: every request passes the request interceptors,
// a 401 gets one renewal of the token and one resend, and the answers of get, post, patch and
// deleteRequest pass the response interceptors.
class HttpRemoteClient final : public IHttpClient {
public:
    HttpRemoteClient(std::shared_ptr<IHttpClient> client,
        std::shared_ptr<KeycloakAuthenticator> authenticator,
        QList<std::shared_ptr<IRequestInterceptor>> requestInterceptors,
        QList<std::shared_ptr<IResponseInterceptor>> responseInterceptors);

    // The interceptors and the renewal; the response interceptors do not run here. The request
    // itself stays as given: a copy goes out.
    QCoro::Task<HttpResponse> send(const HttpRequest& request, qint64 maxBodyBytes = kApiBodyLimit) override;
    // The request interceptors, then the inner client's stream; no renewal, as the body of a 401
    // has already gone to the sink.
    QCoro::Task<HttpResponseHead> stream(const HttpRequest& request, HeadSink onHead, ChunkSink onChunk) override;

    QCoro::Task<HttpResponse> get(QUrl url);
    QCoro::Task<HttpResponse> post(QUrl url, QByteArray body);
    QCoro::Task<HttpResponse> patch(QUrl url, QByteArray body);
    QCoro::Task<HttpResponse> deleteRequest(QUrl url);

    // The renewal of this client's tokens; the user state asks it about refused renewals.
    const std::shared_ptr<KeycloakAuthenticator>& authenticator() const { return m_authenticator; }

private:
    QCoro::Task<HttpResponse> sendOnce(
        std::unique_ptr<HttpRequest> request, qint64 maxBodyBytes, bool isResend);
    QCoro::Task<HttpResponse> sendPlain(QByteArray method, QUrl url, QByteArray body);
    HttpResponse handleResponse(HttpResponse response);

    std::shared_ptr<IHttpClient> m_client;
    std::shared_ptr<KeycloakAuthenticator> m_authenticator;
    const QList<std::shared_ptr<IRequestInterceptor>> m_requestInterceptors;
    const QList<std::shared_ptr<IResponseInterceptor>> m_responseInterceptors;
};

} // namespace sonorell
