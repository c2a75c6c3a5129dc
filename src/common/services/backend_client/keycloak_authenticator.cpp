/*
 * Turns a 401 into a new access token and a request that carries it. authenticate() calls
 * refreshToken(), which lets one renewal per user run at a time; refreshUser() then chooses the
 * grant, and both grants post a form and pass a successful answer to storeTokens(). Overlapping
 * calls share their outcome through m_renewals, keyed by user id, while m_refusals counts rejected
 * credentials. The user is read once at the start and passed down, so a change of the current user
 * meanwhile does not redirect the tokens.
 */
#include "common/services/backend_client/keycloak_authenticator.h"

#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/exception_handling/exceptions/http_exceptions.h"
#include "common/json/json_fields.h"
#include "common/repositories/user/i_user_repository.h"
#include "common/services/environment/i_environment_read_service.h"
#include "common/utils/http/http_response_status.h"
#include "utils/logger/logger.h"

#include <QUrl>

#include <nlohmann/json.hpp>

namespace sonorell {

namespace {

// Compared with the answers of two servers: the back end's in authenticate() and the identity
// server's in refreshByPassword().
constexpr int kAuthServerUnauthorized = 401;
constexpr std::string_view kTokenBlock = "token answer";

// Form encoding by hand: QUrlQuery leaves "+" as it is, and the server reads it as a blank.
QByteArray encodeForm(const QList<QPair<QString, QString>>& form)
{
    QByteArray body;
    for (const auto& [key, value] : form) {
        if (!body.isEmpty()) {
            body += '&';
        }
        // Keys and values are encoded apart from the separators, so a "&" or "=" inside a password
        // cannot split the field: "a+b&c" becomes "a%2Bb%26c".
        body += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
    }
    return body;
}

} // namespace

KeycloakAuthenticator::KeycloakAuthenticator(std::shared_ptr<IHttpClient> client,
    std::shared_ptr<IUserRepository> users, std::shared_ptr<IEnvironmentReadService> environments)
    : m_client(std::move(client))
    , m_users(std::move(users))
    , m_environments(std::move(environments))
{
}

QCoro::Task<std::unique_ptr<HttpRequest>> KeycloakAuthenticator::authenticate(
    HttpRequest& request, const HttpResponse& response)
{
    // The null pointer tells HttpRemoteClient to return the response it already has.
    if (response.statusCode != kAuthServerUnauthorized) {
        co_return std::unique_ptr<HttpRequest>();
    }
    QString token;
    try {
        // Only rejected credentials are logged here; other exceptions pass straight through.
        token = co_await refreshToken();
    } catch (const InvalidUserCredentialException&) {
        Logger()
            .at(this)
            .level(Level::warning)
            .log(QStringLiteral("Password authentication failed – forcing re-login"));
        throw;
    }
    request.setHeader(QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + token.toUtf8());
    co_return copyRequest(request);
}

// Calls that overlap are matched by the `completed` count. Say A and B both read 0: A gets the
// lock, renews and sets it to 1; B then gets the lock, sees 1 instead of 0 and takes A's token or
// error without a request. A call that starts after that reads 1, finds it unchanged and renews by
// itself.
QCoro::Task<QString> KeycloakAuthenticator::refreshToken()
{
    const User user = co_await m_users->getCurrentUser();
    std::shared_ptr<Renewal>& slot = m_renewals[user.id()];
    if (!slot) {
        slot = std::make_shared<Renewal>();
    }
    // A copy of the pointer, because `slot` refers into the hash, and an insertion for another
    // user during the waits below can move its entries.
    const std::shared_ptr<Renewal> renewal = slot;
    // Must be read before waiting for the lock; read afterwards it would always match, and each
    // waiting call would send its own token request.
    const quint64 seen = renewal->completed;
    ++renewal->callers;
    const AsyncMutex::Guard guard = co_await renewal->lock.lock();
    std::optional<QString> token;
    std::exception_ptr error;
    if (renewal->completed != seen) {
        // A renewal for this user ran while this one waited: its outcome answers this one too.
        token = renewal->accessToken;
        error = renewal->error;
    } else {
        try {
            token = co_await refreshUser(user);
        } catch (const InvalidUserCredentialException&) {
            // Counts once per refused renewal, however many calls waited for it, as those take the
            // other branch. Other failures do not count.
            ++m_refusals[user.id()];
            error = std::current_exception();
        } catch (...) {
            error = std::current_exception();
        }
        // Errors are kept rather than thrown at once, so that the count still rises and waiting
        // calls receive the same error.
        renewal->accessToken = token;
        renewal->error = error;
        ++renewal->completed;
    }
    // Each call adds itself before the wait and leaves here, on success and failure alike. With A
    // and B the count goes from 2 to 1 and the outcome stays for B, who brings it to 0 and clears
    // it.
    if (--renewal->callers == 0) {
        // The token lives with the user only, once nobody waits for it here.
        renewal->accessToken.reset();
        renewal->error = nullptr;
    }
    if (error) {
        std::rethrow_exception(error);
    }
    co_return *token;
}

QCoro::Task<QString> KeycloakAuthenticator::refreshUser(User user)
{
    Logger()
        .at(this)
        .level(Level::info)
        .log(QStringLiteral("Refreshing token for user : ") + user.userName().value_or(QStringLiteral("null"))
            + QLatin1Char('(') + user.email() + QLatin1Char(')'));
    // A refused refresh token falls through to the password, but an exception on the way, say from
    // storing the tokens, ends the renewal without trying it.
    if (user.refreshToken().has_value()) {
        const std::optional<QString> token = co_await refreshByRefreshToken(user.id(), *user.refreshToken());
        if (token.has_value()) {
            co_return *token;
        }
    }
    // Anonymous users sign in with their user name, or an empty text if they have none; the others
    // use their email.
    const QString name = user.isAnonymous() ? user.userName().value_or(QString()) : user.email();
    co_return co_await refreshByPassword(user.id(), user.password(), name);
}

QCoro::Task<std::optional<QString>> KeycloakAuthenticator::refreshByRefreshToken(
    QString userId, QString refreshToken)
{
    // Built outside the co_await: GCC 12 fails on a braced list inside it.
    Form grant;
    grant << qMakePair(QStringLiteral("refresh_token"), refreshToken)
          << qMakePair(QStringLiteral("grant_type"), QStringLiteral("refresh_token"))
          << qMakePair(QStringLiteral("scope"), QStringLiteral("openid"));
    HttpResponse response = co_await postTokenForm(clientForm(grant));
    // Any status that is not a success gives nothing, not just a 401, so the password gets its
    // turn.
    if (!ResponseStatusCodeExtension::isSuccess(response.statusCode)) {
        co_return std::nullopt;
    }
    co_return co_await storeTokens(userId, std::move(response));
}

QCoro::Task<QString> KeycloakAuthenticator::refreshByPassword(
    QString userId, QString password, QString username)
{
    Form grant;
    grant << qMakePair(QStringLiteral("username"), username.trimmed())
          << qMakePair(QStringLiteral("password"), password.trimmed())
          << qMakePair(QStringLiteral("grant_type"), QStringLiteral("password"))
          << qMakePair(QStringLiteral("scope"), QStringLiteral("openid"));
    HttpResponse response = co_await postTokenForm(clientForm(grant));
    if (ResponseStatusCodeExtension::isSuccess(response.statusCode)) {
        co_return co_await storeTokens(userId, std::move(response));
    }
    // Only a 401 means rejected credentials, which refreshToken() counts and authenticate() logs.
    // Any other failure, such as a 500, says nothing about the password and raises PlainException.
    if (response.statusCode == kAuthServerUnauthorized) {
        throw InvalidUserCredentialException(response.requestText());
    }
    throw PlainException(QStringLiteral("Unable to refresh by Password"));
}

KeycloakAuthenticator::Form KeycloakAuthenticator::clientForm(Form grantFields) const
{
    const Environment environment = m_environments->getSelectedEnvironment();
    Form form {
        { QStringLiteral("client_id"), environment.model().orrinClientId() },
        { QStringLiteral("client_secret"), environment.model().orrinClientSecret() },
    };
    form.append(grantFields);
    return form;
}

QCoro::Task<HttpResponse> KeycloakAuthenticator::postTokenForm(Form form)
{
    PlainHttpRequest request;
    request.method = QByteArrayLiteral("POST");
    request.url
        = QUrl(m_environments->getSelectedEnvironment().model().orrinAuthUrl() + QLatin1String(kTokenPath));
    request.setHeader(QByteArrayLiteral("Content-Type"),
        QByteArrayLiteral("application/x-www-form-urlencoded; charset=utf-8"));
    request.bodyBytes = encodeForm(form);
    // Awaited here rather than handed back as a task, since `request` must live until the client
    // is done with it.
    co_return co_await m_client->send(request, IHttpClient::kTokenBodyLimit);
}

QCoro::Task<QString> KeycloakAuthenticator::storeTokens(QString userId, HttpResponse response)
{
    // The field helpers name fields, never their values: no token reaches an error text.
    const Json answer = parseJson(response.body);
    // Both fields are read before anything is stored, so an exception from either leaves the
    // stored pair as it was.
    const QString access = getJsonField<QString>(answer, "access_token", kTokenBlock);
    const QString refresh = getJsonField<QString>(answer, "refresh_token", kTokenBlock);
    // Awaited before the token is handed out, so the resend starts only once the store is done.
    co_await m_users->updateUserToken(userId, access, refresh);
    co_return access;
}

} // namespace sonorell
