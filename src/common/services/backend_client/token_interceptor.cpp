/*
 * Decides for each outgoing request whether it may carry the user's access token. The request's
 * origin is compared with that of the environment selected at that moment; a foreign one loses its
 * Authorization header, a matching one gets the current user's token if there is one.
 */
#include "common/services/backend_client/token_interceptor.h"

#include "common/repositories/user/i_user_repository.h"
#include "common/services/environment/i_environment_read_service.h"

namespace sonorell {

namespace {

const QByteArray kAuthorization = QByteArrayLiteral("Authorization");

int effectivePort(const QUrl& url)
{
    // An omitted port counts as the scheme's default, so an https address without a port equals
    // the same address with port 443.
    return url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
}

bool sameOrigin(const QUrl& a, const QUrl& b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
        && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && effectivePort(a) == effectivePort(b);
}

} // namespace

TokenInterceptor::TokenInterceptor(
    std::shared_ptr<IUserRepository> users, std::shared_ptr<IEnvironmentReadService> environments)
    : m_users(std::move(users))
    , m_environments(std::move(environments))
{
}

QCoro::Task<std::unique_ptr<HttpRequest>> TokenInterceptor::onRequest(std::unique_ptr<HttpRequest> request)
{
    const QUrl backEnd(m_environments->getSelectedEnvironment().model().orrinTacUrl());
    if (!sameOrigin(request->url, backEnd)) {
        // Drops a header set earlier by other code too, before the user is even looked up.
        removeHeader(request->headers, kAuthorization);
        co_return request;
    }
    const User user = co_await m_users->getCurrentUser();
    // Without a token the request goes on with its headers unchanged.
    if (user.accessToken().has_value()) {
        request->setHeader(kAuthorization, QByteArrayLiteral("Bearer ") + user.accessToken()->toUtf8());
    }
    co_return request;
}

} // namespace sonorell
