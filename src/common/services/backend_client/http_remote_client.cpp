/*
 * Wraps an inner HTTP client with interceptors and token renewal. The verb methods build a plain
 * request in sendPlain, which calls send and then handleResponse; send copies the request and
 * leaves the exchange to sendOnce. Ownership of the copy moves through the request interceptors in
 * list order, each working on what the one before gave back.
 */
#include "common/services/backend_client/http_remote_client.h"

#include "common/services/backend_client/keycloak_authenticator.h"

namespace sonorell {

namespace {

constexpr int kUnauthorized = 401;

} // namespace

HttpRemoteClient::HttpRemoteClient(std::shared_ptr<IHttpClient> client,
    std::shared_ptr<KeycloakAuthenticator> authenticator,
    QList<std::shared_ptr<IRequestInterceptor>> requestInterceptors,
    QList<std::shared_ptr<IResponseInterceptor>> responseInterceptors)
    : m_client(std::move(client))
    , m_authenticator(std::move(authenticator))
    , m_requestInterceptors(std::move(requestInterceptors))
    , m_responseInterceptors(std::move(responseInterceptors))
{
}

QCoro::Task<HttpResponse> HttpRemoteClient::send(const HttpRequest& request, qint64 maxBodyBytes)
{
    co_return co_await sendOnce(copyRequest(request), maxBodyBytes, false);
}

QCoro::Task<HttpResponseHead> HttpRemoteClient::stream(const HttpRequest& request, HeadSink onHead, ChunkSink onChunk)
{
    std::unique_ptr<HttpRequest> copy = copyRequest(request);
    for (const std::shared_ptr<IRequestInterceptor>& interceptor : m_requestInterceptors) {
        copy = co_await interceptor->onRequest(std::move(copy));
    }
    // The copy stays in this coroutine's frame until the awaited stream is done, as the inner
    // client takes the request by reference.
    auto streamed = m_client->stream(*copy, std::move(onHead), std::move(onChunk));
    HttpResponseHead head = co_await std::move(streamed);
    co_return head;
}

// A resend passes the request interceptors again, and the renewed request already carries the
// headers of the first pass, so an interceptor must cope with finding its own header there.
QCoro::Task<HttpResponse> HttpRemoteClient::sendOnce(
    std::unique_ptr<HttpRequest> request, qint64 maxBodyBytes, bool isResend)
{
    for (const std::shared_ptr<IRequestInterceptor>& interceptor : m_requestInterceptors) {
        request = co_await interceptor->onRequest(std::move(request));
    }
    HttpResponse response = co_await m_client->send(*request, maxBodyBytes);
    // Ends the recursion: a first 401 leads to a renewal and a second call with isResend = true,
    // and a 401 to that one is returned as it is.
    if (response.statusCode != kUnauthorized || isResend) {
        co_return response;
    }
    // An exception from the renewal leaves through send(), so the caller gets it in place of the
    // 401 response.
    std::unique_ptr<HttpRequest> renewed = co_await m_authenticator->authenticate(*request, response);
    if (!renewed) {
        co_return response;
    }
    co_return co_await sendOnce(std::move(renewed), maxBodyBytes, true);
}

// Takes its arguments by value, since the coroutine can be suspended after the caller's own
// objects are gone.
QCoro::Task<HttpResponse> HttpRemoteClient::sendPlain(QByteArray method, QUrl url, QByteArray body)
{
    PlainHttpRequest request;
    request.method = std::move(method);
    request.url = std::move(url);
    request.bodyBytes = std::move(body);
    HttpResponse response = co_await send(request);
    co_return handleResponse(std::move(response));
}

QCoro::Task<HttpResponse> HttpRemoteClient::get(QUrl url)
{
    return sendPlain(QByteArrayLiteral("GET"), std::move(url), {});
}

QCoro::Task<HttpResponse> HttpRemoteClient::post(QUrl url, QByteArray body)
{
    return sendPlain(QByteArrayLiteral("POST"), std::move(url), std::move(body));
}

QCoro::Task<HttpResponse> HttpRemoteClient::patch(QUrl url, QByteArray body)
{
    return sendPlain(QByteArrayLiteral("PATCH"), std::move(url), std::move(body));
}

QCoro::Task<HttpResponse> HttpRemoteClient::deleteRequest(QUrl url)
{
    return sendPlain(QByteArrayLiteral("DELETE"), std::move(url), {});
}

// The interceptors see only the final answer, after any renewal and resend. The first one to throw
// ends the chain.
HttpResponse HttpRemoteClient::handleResponse(HttpResponse response)
{
    for (const std::shared_ptr<IResponseInterceptor>& interceptor : m_responseInterceptors) {
        response = interceptor->onResponse(std::move(response));
    }
    return response;
}

} // namespace sonorell
