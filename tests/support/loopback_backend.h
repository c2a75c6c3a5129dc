#pragma once

#include "common/json/json_fields.h"
#include "support/loopback_server.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <optional>

namespace sonorell::tests {

// The back end on loopback HTTPS: a REST service whose routes want a valid bearer token and an
// identity server with the password and refresh grants, on two origins. It keeps its own
// accounts and issued tokens, so tests see real token flows: a stale token gets 401, a wrong
// password 401, a void refresh token 400.
class LoopbackBackend {
public:
    static constexpr const char* kTokenPath = "/realms/orrin/protocol/openid-connect/token";
    static constexpr const char* kClientId = "sonorell-test-client";
    static constexpr const char* kClientSecret = "client-secret-9f2c";
    static constexpr const char* kAnonymousUserName = "anonymous_sra_test";
    static constexpr const char* kAnonymousPassword = "anon-pass-71d";

    struct Account {
        QString userName;
        QString email;
        QString password;
        // The answer of "/api/v1/customer" for this account.
        Json customer;
    };

    // A token request as the identity server decoded it: fields in the order they came.
    using Form = QList<QPair<QString, QString>>;

    // Starts both servers, on HTTPS with the test authority or, for a client in another process
    // that does not trust it, on plain HTTP; the anonymous account is there from the start.
    explicit LoopbackBackend(bool useTls = true);

    LoopbackServer& rest() { return m_rest; }
    LoopbackServer& identity() { return m_identity; }
    // The bases without a trailing "/", as the environment records hold them.
    QString restBase() const;
    QString authBase() const;
    // "{ORRIN_CLIENT_ID: ..., ...}" as the protected settings hold an environment.
    QString environmentRecord() const;

    void addAccount(Account account);

    struct Tokens {
        QString access;
        QString refresh;
    };
    // Signs the account in as the password grant would, without a request.
    Tokens signIn(const QString& userNameOrEmail);
    // Each refresh issues a new refresh token and voids the one it used.
    void setRotateRefreshTokens(bool on) { m_rotate = on; }
    // Every access token issued so far gets 401 from now on.
    void expireAccessTokens();
    // The next grant of this type ("password", "refresh_token") is answered with this instead.
    void failNextGrant(const QString& grantType, int status, QByteArray body = {});
    // The body of a 401 for a missing or stale token; empty unless set.
    void setUnauthorizedBody(QByteArray body) { m_unauthorizedBody = std::move(body); }

    // A REST route behind the bearer check; the response may be an error status with a body.
    void setRoute(const QString& path, ScriptedResponse response);
    void setRouteJson(const QString& path, const QByteArray& json, int status = 200);
    // Answered in turn, the last one again once the list is used up.
    void setRouteSequence(const QString& path, QList<ScriptedResponse> responses);

    int count(const QString& path) const;
    int tokenRequestCount() const { return m_tokenForms.size(); }
    const QList<Form>& tokenForms() const { return m_tokenForms; }
    // Every access and refresh token handed out, for checks that none leaked.
    QStringList issuedTokens() const { return m_issued; }
    // The user name of the account an access token was issued to.
    std::optional<QString> accountOfToken(const QString& accessToken) const;

    static QString formValue(const Form& form, const QString& key);

private:
    ScriptedResponse token(const RecordedRequest& request);
    ScriptedResponse restAnswer(const RecordedRequest& request);
    Tokens issueTokens(int account);
    std::optional<int> accountNamed(const QString& userNameOrEmail) const;
    std::optional<int> bearerAccount(const RecordedRequest& request) const;

    LoopbackServer m_rest;
    LoopbackServer m_identity;
    QList<Account> m_accounts;
    QHash<QString, int> m_accessTokens;
    QHash<QString, int> m_refreshTokens;
    QStringList m_issued;
    QList<Form> m_tokenForms;
    QHash<QString, ScriptedResponse> m_nextGrantFailure;
    QHash<QString, QList<ScriptedResponse>> m_routes;
    QByteArray m_unauthorizedBody;
    bool m_rotate = false;
    int m_serial = 0;
};

} // namespace sonorell::tests
