/*
 * Answers token and REST requests from one shared set of accounts and tokens. A token request is
 * decoded, recorded, checked for its client and any scripted failure, then granted through
 * issueTokens(), which fills the maps that bearerAccount() consults for later REST requests. REST
 * requests arrive through the server's fallback and meet the token check before any route. Tokens
 * point to accounts by their index in m_accounts, so that list may grow but must not be reordered
 * or shortened.
 */
#include "support/loopback_backend.h"

#include <gtest/gtest.h>

namespace sonorell::tests {

namespace {

// Without the final slash a caller can append "/api/..." and not get a double one.
QString base(const LoopbackServer& server)
{
    QString url = server.url().toString();
    if (url.endsWith(QLatin1Char('/'))) {
        url.chop(1);
    }
    return url;
}

// As an identity server reads a form: "+" is a blank, then percent escapes.
LoopbackBackend::Form decodeForm(const QByteArray& body)
{
    LoopbackBackend::Form form;
    for (const QByteArray& pair : body.split('&')) {
        const qsizetype equals = pair.indexOf('=');
        // The order matters: "+" is replaced before the escapes are decoded, so an escaped plus
        // survives and "a+b%2Bc" becomes "a b+c".
        const auto decode = [](QByteArray part) { return QUrl::fromPercentEncoding(part.replace('+', ' ')); };
        form << qMakePair(decode(pair.left(equals)), equals < 0 ? QString() : decode(pair.mid(equals + 1)));
    }
    return form;
}

ScriptedResponse tokenError(int status, const char* error, const char* description)
{
    // The texts are pasted in without JSON escaping, so they must hold no quotes or backslashes.
    return ScriptedResponse::json(
        QByteArray("{\"error\":\"") + error + "\",\"error_description\":\"" + description + "\"}", status);
}

ScriptedResponse tokenAnswer(const LoopbackBackend::Tokens& tokens)
{
    // The lifetime of 300 is only what the client is told. No clock runs here: an access token
    // stays valid until expireAccessTokens() is called.
    const Json answer = { { "access_token", tokens.access.toStdString() }, { "expires_in", 300 },
        { "refresh_token", tokens.refresh.toStdString() }, { "token_type", "Bearer" } };
    return ScriptedResponse::json(dumpJson(answer));
}

} // namespace

LoopbackBackend::LoopbackBackend(bool useTls)
    : m_rest(useTls)
    , m_identity(useTls)
{
    // A failed start is recorded as a test failure and construction goes on, because gtest's
    // ASSERT macros cannot be used in a constructor.
    EXPECT_TRUE(m_rest.start());
    EXPECT_TRUE(m_identity.start());
    m_identity.setHandler("POST", QString::fromLatin1(kTokenPath),
        [this](const RecordedRequest& request) { return token(request); });
    // A handler set directly on rest() is matched before this fallback, so it answers without the
    // bearer check.
    m_rest.setFallback([this](const RecordedRequest& request) { return restAnswer(request); });
    Json anonymous = { { "id", "anon-1" }, { "email", "anonymous@example.invalid" },
        { "username", kAnonymousUserName }, { "anonymous", true } };
    // Added first, the anonymous account has index 0, the one signIn() falls back on.
    addAccount({ QString::fromLatin1(kAnonymousUserName), QStringLiteral("anonymous@example.invalid"),
        QString::fromLatin1(kAnonymousPassword), anonymous });
}

QString LoopbackBackend::restBase() const
{
    return base(m_rest);
}

QString LoopbackBackend::authBase() const
{
    return base(m_identity);
}

QString LoopbackBackend::environmentRecord() const
{
    // All values go into one arg() call, which fills the places in a single pass; a "%1" inside a
    // value is therefore not replaced.
    return QStringLiteral("{ORRIN_CLIENT_ID: %1, ORRIN_CLIENT_SECRET: %2, ANONYMOUS_USER_NAME: %3, "
                          "ANONYMOUS_USER_PASSWORD: %4, ORRIN_TAC_URL: %5, ORRIN_AUTH_URL: %6}")
        .arg(QString::fromLatin1(kClientId), QString::fromLatin1(kClientSecret),
            QString::fromLatin1(kAnonymousUserName), QString::fromLatin1(kAnonymousPassword), restBase(),
            authBase());
}

void LoopbackBackend::addAccount(Account account)
{
    // Names are not checked for duplicates; accountNamed() returns the first match, so a later
    // account with the same name or e-mail is not found by it.
    m_accounts << std::move(account);
}

void LoopbackBackend::expireAccessTokens()
{
    // Refresh tokens stay valid, so a client that gets a 401 can still renew its session. m_issued
    // keeps the old tokens as well.
    m_accessTokens.clear();
}

void LoopbackBackend::failNextGrant(const QString& grantType, int status, QByteArray body)
{
    // One failure is held for each grant type: a second call before the grant arrives replaces the
    // first, and token() removes it on use.
    m_nextGrantFailure.insert(grantType, ScriptedResponse::json(body, status));
}

void LoopbackBackend::setRoute(const QString& path, ScriptedResponse response)
{
    // A list of one is never used up, so this response repeats for every request to the path.
    m_routes.insert(path, { response });
}

void LoopbackBackend::setRouteJson(const QString& path, const QByteArray& json, int status)
{
    setRoute(path, ScriptedResponse::json(json, status));
}

void LoopbackBackend::setRouteSequence(const QString& path, QList<ScriptedResponse> responses)
{
    m_routes.insert(path, std::move(responses));
}

int LoopbackBackend::count(const QString& path) const
{
    // Requests are counted as the servers recorded them, which includes those refused with an
    // error.
    const LoopbackServer& server = path == QLatin1String(kTokenPath) ? m_identity : m_rest;
    return static_cast<int>(server.requestsTo(path).size());
}

std::optional<QString> LoopbackBackend::accountOfToken(const QString& accessToken) const
{
    const auto it = m_accessTokens.constFind(accessToken);
    if (it == m_accessTokens.cend()) {
        return std::nullopt;
    }
    return m_accounts.at(it.value()).userName;
}

QString LoopbackBackend::formValue(const Form& form, const QString& key)
{
    for (const auto& [name, value] : form) {
        if (name == key) {
            return value;
        }
    }
    return {};
}

std::optional<int> LoopbackBackend::accountNamed(const QString& userNameOrEmail) const
{
    for (int i = 0; i < m_accounts.size(); ++i) {
        if (m_accounts.at(i).userName == userNameOrEmail || m_accounts.at(i).email == userNameOrEmail) {
            return i;
        }
    }
    return std::nullopt;
}

LoopbackBackend::Tokens LoopbackBackend::signIn(const QString& userNameOrEmail)
{
    const std::optional<int> account = accountNamed(userNameOrEmail);
    // An unknown name fails the test but does not stop it: the tokens then belong to account 0,
    // provided only to keep the index valid.
    EXPECT_TRUE(account.has_value()) << userNameOrEmail.toStdString();
    return issueTokens(account.value_or(0));
}

LoopbackBackend::Tokens LoopbackBackend::issueTokens(int account)
{
    // The serial makes each access token unique. Account 0 signing in first gets "access-0-1" and
    // "refresh-0-1"; signing in again without rotation gives "access-0-2" with the same
    // "refresh-0-1".
    ++m_serial;
    const QString access = QStringLiteral("access-%1-%2").arg(account).arg(m_serial);
    m_accessTokens.insert(access, account);
    m_issued << access;
    QString refresh;
    for (auto it = m_refreshTokens.cbegin(); it != m_refreshTokens.cend(); ++it) {
        // Without rotation the account's existing refresh token is handed out again; with rotation
        // nothing is reused and a new one is made below.
        if (it.value() == account && !m_rotate) {
            refresh = it.key();
        }
    }
    if (refresh.isEmpty()) {
        refresh = QStringLiteral("refresh-%1-%2").arg(account).arg(m_serial);
        m_refreshTokens.insert(refresh, account);
        m_issued << refresh;
    }
    return { access, refresh };
}

ScriptedResponse LoopbackBackend::token(const RecordedRequest& request)
{
    const Form form = decodeForm(request.body);
    // Recorded before any check, so tokenRequestCount() includes refused requests too.
    m_tokenForms << form;
    if (formValue(form, QStringLiteral("client_id")) != QLatin1String(kClientId)
        || formValue(form, QStringLiteral("client_secret")) != QLatin1String(kClientSecret)) {
        return tokenError(401, "invalid_client", "Invalid client credentials");
    }
    const QString grant = formValue(form, QStringLiteral("grant_type"));
    // Looked up after the client check, so a request with wrong client credentials does not use up
    // the scripted failure.
    if (m_nextGrantFailure.contains(grant)) {
        return m_nextGrantFailure.take(grant);
    }
    if (grant == QLatin1String("password")) {
        const std::optional<int> account = accountNamed(formValue(form, QStringLiteral("username")));
        // An unknown user and a wrong password get the same answer. The account must be tested
        // first, since its index is used right after.
        if (!account.has_value()
            || m_accounts.at(*account).password != formValue(form, QStringLiteral("password"))) {
            return tokenError(401, "invalid_grant", "Invalid user credentials");
        }
        return tokenAnswer(issueTokens(*account));
    }
    if (grant == QLatin1String("refresh_token")) {
        const QString used = formValue(form, QStringLiteral("refresh_token"));
        if (!m_refreshTokens.contains(used)) {
            return tokenError(400, "invalid_grant", "Token is not active");
        }
        const int account = m_refreshTokens.value(used);
        // With rotation the used token is voided before the new one is issued, so presenting it a
        // second time gets the 400 above.
        if (m_rotate) {
            m_refreshTokens.remove(used);
        }
        return tokenAnswer(issueTokens(account));
    }
    return tokenError(400, "unsupported_grant_type", "Unsupported grant_type");
}

std::optional<int> LoopbackBackend::bearerAccount(const RecordedRequest& request) const
{
    // The server stores header names in lower case, so the lookup must use lower case whatever the
    // client sent.
    const QByteArray header = request.headers.value("authorization");
    if (!header.startsWith("Bearer ")) {
        return std::nullopt;
    }
    const QString token = QString::fromUtf8(header.mid(7));
    if (!m_accessTokens.contains(token)) {
        return std::nullopt;
    }
    return m_accessTokens.value(token);
}

ScriptedResponse LoopbackBackend::restAnswer(const RecordedRequest& request)
{
    // The token is checked before the path, so an unknown route without a valid token gives 401,
    // not 404.
    const std::optional<int> account = bearerAccount(request);
    if (!account.has_value()) {
        ScriptedResponse unauthorized = ScriptedResponse::json(m_unauthorizedBody, 401);
        unauthorized.headers << qMakePair(QByteArray("WWW-Authenticate"), QByteArray("Bearer"));
        return unauthorized;
    }
    auto route = m_routes.find(request.path);
    // Scripted routes match on the path alone, whatever the method or query, and come before the
    // built-in customer answer, so a test can override it. An empty sequence counts as no route.
    if (route != m_routes.end() && !route->isEmpty()) {
        // Takes responses off the list until one is left: a sequence of A and B answers A, B, B
        // and so on.
        return route->size() > 1 ? route->takeFirst() : route->first();
    }
    if (request.path == QLatin1String("/api/v1/customer")) {
        return ScriptedResponse::json(dumpJson(m_accounts.at(*account).customer));
    }
    return ScriptedResponse::json(R"({"status":"NOT_FOUND","message":"No such route"})", 404);
}

} // namespace sonorell::tests
