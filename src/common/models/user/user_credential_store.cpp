/*
 * Splits a user's secrets into three entries of the protected store, one each for password, access
 * token and refresh token. store() writes or removes them, complete() reads them back into a user
 * that came from the database without them, and remove() deletes them. All three build their keys
 * with the same functions, which is what makes an entry found again.
 */
#include "common/models/user/user_credential_store.h"

#include <QStringList>

#include <utility>
#include <vector>

namespace sonorell {

UserCredentialStore::UserCredentialStore(std::shared_ptr<ICredentialStore> store) : m_store(std::move(store)) {}

// For the id "42" the key is "user_42_password"; the other two differ in the ending only. Changing
// the form would leave entries already stored unreachable.
QString UserCredentialStore::passwordKey(const QString& userId) { return QStringLiteral("user_") + userId + QStringLiteral("_password"); }

QString UserCredentialStore::accessTokenKey(const QString& userId)
{
    return QStringLiteral("user_") + userId + QStringLiteral("_accessToken");
}

QString UserCredentialStore::refreshTokenKey(const QString& userId)
{
    return QStringLiteral("user_") + userId + QStringLiteral("_refreshToken");
}

QCoro::Task<void> UserCredentialStore::store(User user)
{
    // Plain statements only: temporaries inside co_await expressions trip GCC 12.
    const QString id = user.id();
    // An empty password counts as none, so its entry is removed rather than written empty;
    // complete() turns the missing entry back into an empty password.
    const std::vector<std::pair<QString, std::optional<QString>>> entries = {
        {passwordKey(id), user.password().isEmpty() ? std::nullopt : std::optional<QString>(user.password())},
        {accessTokenKey(id), user.accessToken()},
        {refreshTokenKey(id), user.refreshToken()}};
    for (const auto& [key, value] : entries) {
        if (value.has_value()) {
            co_await m_store->write(key, *value);
        } else {
            co_await m_store->remove(key);
        }
    }
}

QCoro::Task<User> UserCredentialStore::complete(User user)
{
    const QString id = user.id();
    const QString passwordName = passwordKey(id);
    const QString accessName = accessTokenKey(id);
    const QString refreshName = refreshTokenKey(id);
    const std::optional<QString> password = co_await m_store->read(passwordName);
    const std::optional<QString> accessToken = co_await m_store->read(accessName);
    const std::optional<QString> refreshToken = co_await m_store->read(refreshName);
    // Password and tokens of the user passed in are ignored; what the store holds decides.
    co_return User(id, user.email(), password.value_or(QString()), user.userName(), user.isAnonymous(), accessToken,
                   refreshToken, user.timestamp());
}

QCoro::Task<void> UserCredentialStore::remove(QString userId)
{
    const QStringList keys = {passwordKey(userId), accessTokenKey(userId), refreshTokenKey(userId)};
    for (const QString& key : keys) {
        co_await m_store->remove(key);
    }
}

} // namespace sonorell
