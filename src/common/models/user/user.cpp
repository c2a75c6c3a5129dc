/*
 * Implements the account value: a copy with fresh tokens, and two tests of what kind of account it
 * is.
 */
#include "common/models/user/user.h"

namespace sonorell {

User::User(QString id, QString email, QString password, std::optional<QString> userName, bool isAnonymous,
           std::optional<QString> accessToken, std::optional<QString> refreshToken, std::optional<QDateTime> timestamp)
    : m_id(std::move(id)), m_email(std::move(email)), m_password(std::move(password)), m_userName(std::move(userName)),
      m_isAnonymous(isAnonymous), m_accessToken(std::move(accessToken)), m_refreshToken(std::move(refreshToken)),
      m_timestamp(std::move(timestamp))
{
}

// An argument left out means keep, so this cannot clear a token; for that, build a new User.
User User::copyWith(std::optional<QString> accessToken, std::optional<QString> refreshToken,
                    std::optional<QDateTime> timestamp) const
{
    User copy = *this;
    if (accessToken) {
        copy.m_accessToken = std::move(accessToken);
    }
    if (refreshToken) {
        copy.m_refreshToken = std::move(refreshToken);
    }
    if (timestamp) {
        copy.m_timestamp = std::move(timestamp);
    }
    return copy;
}

bool User::isTemp() const { return m_id == QLatin1String(kTempId); }

bool User::isAnonymousUser() const
{
    // The flag alone is not enough: with it set, the name "anonymous_sra_1" gives true, while
    // "guest" or no name gives false.
    return m_isAnonymous && m_userName.has_value() && m_userName->contains(QLatin1String("anonymous_sra"));
}

} // namespace sonorell
