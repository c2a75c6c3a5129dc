#pragma once

#include "common/models/user/user.h"
#include "common/utils/http/i_http_client.h"
#include "utils/async_mutex.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <exception>
#include <memory>
#include <optional>

namespace sonorell {

class IEnvironmentReadService;
class IUserRepository;

// Renews the current user's access token at the identity server after the back end answered
// 401: with the refresh token first, with the password second. The tokens are stored with the
// user the renewal started for; this object keeps none. Renewals of one user that overlap share
// one token request.
class KeycloakAuthenticator {
public:
    static constexpr const char* kTypeName = "KeycloakAuthenticator";
    static constexpr const char* kTokenPath = "/realms/orrin/protocol/openid-connect/token";

    KeycloakAuthenticator(std::shared_ptr<IHttpClient> client, std::shared_ptr<IUserRepository> users,
        std::shared_ptr<IEnvironmentReadService> environments);

    // For a 401 answer: the request with the new token set, as a fresh copy to send again.
    // Nothing for any other status. Rejected credentials raise InvalidUserCredentialException.
    QCoro::Task<std::unique_ptr<HttpRequest>> authenticate(
        HttpRequest& request, const HttpResponse& response);

    // How many renewals for this user the identity server has refused so far: a user who was
    // signed in is no longer known to hold working credentials once this grows.
    quint64 refusedRenewals(const QString& userId) const { return m_refusals.value(userId); }

private:
    using Form = QList<QPair<QString, QString>>;

    // The outcome of the last renewal of one user, kept while renewals that waited on it have not
    // taken it yet.
    struct Renewal {
        AsyncMutex lock;
        quint64 completed = 0;
        int callers = 0;
        std::optional<QString> accessToken;
        std::exception_ptr error;
    };

    QCoro::Task<QString> refreshToken();
    QCoro::Task<QString> refreshUser(User user);
    QCoro::Task<std::optional<QString>> refreshByRefreshToken(QString userId, QString refreshToken);
    QCoro::Task<QString> refreshByPassword(QString userId, QString password, QString username);
    // The grant's fields after the client's own, in the order the identity server expects.
    Form clientForm(Form grantFields) const;
    QCoro::Task<HttpResponse> postTokenForm(Form form);
    // Stores both tokens of a successful answer with the user and gives the access token.
    QCoro::Task<QString> storeTokens(QString userId, HttpResponse response);

    std::shared_ptr<IHttpClient> m_client;
    std::shared_ptr<IUserRepository> m_users;
    std::shared_ptr<IEnvironmentReadService> m_environments;
    QHash<QString, std::shared_ptr<Renewal>> m_renewals;
    QHash<QString, quint64> m_refusals;
};

} // namespace sonorell
