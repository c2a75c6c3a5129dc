/*
 * Reads and writes users as two halves: a database record from the data provider and the
 * credentials held in the factory's credential store. Reads go through completed, which joins the
 * halves; writes go through write, which stores both and reads the user back. Which user is
 * current is decided by time stamp, so addUser and updateUser pass through madeNewest first, while
 * a token change for another account must not. Adding or updating a user also copies its email and
 * name into the global data.
 */
#include "common/repositories/user/user_repository.h"

#include "common/data_providers/user/db_user_data_provider.h"
#include "common/exception_handling/base_exception.h"
#include "common/models/user/user_credential_store.h"
#include "common/models/user/user_factory.h"
#include "core/global_data/global_data.h"
#include "utils/logger/logger.h"

namespace sonorell {

UserRepository::UserRepository(
    std::shared_ptr<DbUserDataProvider> dataProvider, std::shared_ptr<UserFactory> factory)
    : m_dataProvider(std::move(dataProvider))
    , m_factory(std::move(factory))
{
}

QCoro::Task<User> UserRepository::getCurrentUser()
{
    // With no stored user, an anonymous one is created and stored, so a caller gets a user even on
    // an empty database and the next call finds the same record.
    const std::optional<User> last = co_await getLastUser();
    if (last.has_value()) {
        co_return *last;
    }
    const User anonymous = m_factory->createAnonymousUser();
    co_return co_await addUser(anonymous);
}

QCoro::Task<std::optional<User>> UserRepository::getLastUser()
{
    // Not a coroutine itself: the database is read during the call, and the task of completed is
    // handed on without being awaited here.
    return completed(m_dataProvider->getLastUser());
}

QCoro::Task<std::optional<User>> UserRepository::getUser(QString id)
{
    return completed(m_dataProvider->read(id));
}

// Takes the record by value because getLastUser and getUser return this task without awaiting it;
// a reference to their temporary would dangle once the coroutine is suspended.
QCoro::Task<std::optional<User>> UserRepository::completed(std::optional<UserSchema> record)
{
    if (!record.has_value()) {
        co_return std::nullopt;
    }
    const User user = co_await m_factory->createUserfromSchema(*record);
    co_return user;
}

QCoro::Task<User> UserRepository::addUser(User user)
{
    // A stamp the user already carries is kept if it is late enough; otherwise the current time is
    // used.
    const User newest = madeNewest(user, user.timestamp().value_or(m_factory->now()));
    const User stored = co_await write(newest);
    // Runs after the write, so a failed write leaves the global facts as they were.
    setGlobalUserFacts(user);
    co_return stored;
}

QCoro::Task<User> UserRepository::updateUser(User user)
{
    setGlobalUserFacts(user);
    const User renewed = madeNewest(user, m_factory->now());
    co_return co_await write(renewed);
}

User UserRepository::madeNewest(const User& user, QDateTime stamp)
{
    // The newest user is the one whose tokens every request carries. A clock that was set back,
    // or two writes within its resolution, must not leave a former account current: a login
    // would then be answered for that account and its password never checked.
    const std::optional<QDateTime> others = m_dataProvider->newestTimestampExcept(user.id());
    // Equal stamps count as too old as well. If the latest other user has 10:00:00.000 and the
    // stamp is 09:59:00.000 or 10:00:00.000, the result is 10:00:00.001.
    if (others.has_value() && stamp <= *others) {
        stamp = others->addMSecs(1);
    }
    return user.copyWith(std::nullopt, std::nullopt, stamp);
}

QCoro::Task<User> UserRepository::updateCurrentUserToken(QString accessToken, QString refreshToken)
{
    // May create the anonymous user, in which case the tokens are stored for that one.
    const User current = co_await getCurrentUser();
    const User withTokens = current.copyWith(accessToken, refreshToken);
    const User updated = co_await updateUser(withTokens);
    logTokenUpdate(updated);
    co_return updated;
}

QCoro::Task<std::optional<User>> UserRepository::updateUserToken(
    QString id, QString accessToken, QString refreshToken)
{
    const std::optional<User> user = co_await getUser(id);
    if (!user.has_value()) {
        co_return std::nullopt;
    }
    const std::optional<User> current = co_await getLastUser();
    const User withTokens = user->copyWith(accessToken, refreshToken);
    std::optional<User> updated;
    // Only the current user goes through updateUser. For another account that would renew its
    // stamp and make it the current one, so it is written directly.
    if (current.has_value() && current->id() == id) {
        updated = co_await updateUser(withTokens);
    } else {
        updated = co_await write(withTokens);
    }
    logTokenUpdate(*updated);
    co_return updated;
}

void UserRepository::logTokenUpdate(const User& user)
{
    Logger().info(
        LogModule::user, QStringLiteral("Updated user token : ") + user.userName().value_or(QString()));
}

QCoro::Task<void> UserRepository::deleteUser(QString id)
{
    co_await m_factory->credentialStore()->remove(id);
    m_dataProvider->deleteUser(id);
}

QCoro::Task<void> UserRepository::deleteAllUsers()
{
    // The ids are needed to find the credentials, so the records go last, in one call. If a
    // removal throws, all records are still there and a repeat gets the same ids.
    const std::vector<QString> ids = m_dataProvider->userIds();
    for (const QString& id : ids) {
        co_await m_factory->credentialStore()->remove(id);
    }
    m_dataProvider->deleteAllUsers();
}

QCoro::Task<void> UserRepository::deleteOtherUsers(QString keptId)
{
    const std::vector<QString> ids = m_dataProvider->userIds();
    for (const QString& id : ids) {
        // A kept id that matches no stored user means that every user is deleted.
        if (id != keptId) {
            co_await deleteUser(id);
        }
    }
}

QCoro::Task<User> UserRepository::write(User user)
{
    co_await m_factory->credentialStore()->store(user);
    m_dataProvider->create(user.id(), user);
    // Callers get the user as it was read back from both stores, not the object they passed in.
    const std::optional<User> stored = co_await getUser(user.id());
    if (!stored.has_value()) {
        throw SRException(QStringLiteral("UserRepository: the user just written cannot be read back"));
    }
    co_return *stored;
}

void UserRepository::setGlobalUserFacts(const User& user)
{
    GlobalDataUser& facts = GlobalData::instance().user;
    facts.email = user.email();
    facts.userName = user.userName().value_or(QString());
}

} // namespace sonorell
