#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace sonorell {

// The back-end account the program signs in with. The password and tokens are held in memory
// and persisted only in the secure store.
class User {
public:
    static constexpr const char* kTempId = "temp-id";

    User(QString id, QString email, QString password, std::optional<QString> userName, bool isAnonymous,
         std::optional<QString> accessToken = std::nullopt, std::optional<QString> refreshToken = std::nullopt,
         std::optional<QDateTime> timestamp = std::nullopt);

    const QString& id() const { return m_id; }
    const QString& email() const { return m_email; }
    const QString& password() const { return m_password; }
    const std::optional<QString>& userName() const { return m_userName; }
    bool isAnonymous() const { return m_isAnonymous; }
    const std::optional<QString>& accessToken() const { return m_accessToken; }
    const std::optional<QString>& refreshToken() const { return m_refreshToken; }
    const std::optional<QDateTime>& timestamp() const { return m_timestamp; }

    // Replaces what is given; the identity stays (a new identity is a new User).
    User copyWith(std::optional<QString> accessToken = std::nullopt, std::optional<QString> refreshToken = std::nullopt,
                  std::optional<QDateTime> timestamp = std::nullopt) const;

    bool isTemp() const;
    bool isAnonymousUser() const;

private:
    QString m_id;
    QString m_email;
    QString m_password;
    std::optional<QString> m_userName;
    bool m_isAnonymous;
    std::optional<QString> m_accessToken;
    std::optional<QString> m_refreshToken;
    std::optional<QDateTime> m_timestamp;
};

} // namespace sonorell
