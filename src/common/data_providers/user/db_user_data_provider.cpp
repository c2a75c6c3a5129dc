/*
 * Stores user records directly under the user's own id and answers questions about which user is
 * newest. Both ways of writing meet in one checked step that maps the user and stores the record
 * in a transaction. The newest-user queries sort by time stamp in descending order and take the
 * first record that fits.
 */
#include "common/data_providers/user/db_user_data_provider.h"

#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/persistence/db.h"
#include "utils/service_locator/service_locator.h"

namespace sonorell {

namespace {

const QString kTimestamp = QStringLiteral("timestamp");

} // namespace

// The mapper receives a function rather than a fixed time, so the clock is read when the mapper
// calls it. The lambda owns the clock and keeps it alive as long as the mapper holds the function.
DbUserDataProvider::DbUserDataProvider(std::shared_ptr<const IClock> clock)
    : m_mapper([clock = std::move(clock)] { return clock->nowUtc(); })
{
    open();
}

void DbUserDataProvider::open()
{
    m_db = ServiceLocator::instance().get<Db>();
}

std::optional<UserSchema> DbUserDataProvider::read(const QString& id)
{
    return m_db->find<UserSchema>(id);
}

void DbUserDataProvider::create(const QString& id, const User& user)
{
    addOrReplace(id, user);
}

void DbUserDataProvider::update(const QString& id, const User& user)
{
    addOrReplace(id, user);
}

void DbUserDataProvider::addOrReplace(const QString& id, const User& user)
{
    // The record's key comes from the user, so a differing `id` would write to another record than
    // the caller named. It is refused before anything is mapped or written.
    if (id != user.id()) {
        throw ArgumentError(QStringLiteral("DbUserDataProvider: a user is stored under its own id"));
    }
    const UserSchema record = m_mapper.mapToB(user);
    m_db->write([&] { m_db->addOrReplace(record); });
}

void DbUserDataProvider::deleteUser(const QString& id)
{
    m_db->write([&] { m_db->deleteByKey<UserSchema>(id); });
}

void DbUserDataProvider::deleteAllUsers()
{
    m_db->write([&] { m_db->deleteAll<UserSchema>(); });
}

std::optional<UserSchema> DbUserDataProvider::getLastUser()
{
    std::vector<UserSchema> newestFirst = m_db->query<UserSchema>(DbQuery::all().sortedBy(kTimestamp, false));
    if (newestFirst.empty()) {
        return std::nullopt;
    }
    // The vector is local and about to go, so its first record is moved out instead of copied.
    return std::move(newestFirst.front());
}

std::optional<QDateTime> DbUserDataProvider::newestTimestampExcept(const QString& id)
{
    // With A stamped 12:00 and B 11:00, excluding A gives 11:00 and excluding B gives 12:00. When
    // no other user is stored, the result is empty.
    for (const UserSchema& record : m_db->query<UserSchema>(DbQuery::all().sortedBy(kTimestamp, false))) {
        if (record.id() != id) {
            return record.timestamp();
        }
    }
    return std::nullopt;
}

std::vector<QString> DbUserDataProvider::userIds()
{
    std::vector<QString> ids;
    for (const UserSchema& record : m_db->all<UserSchema>()) {
        ids.push_back(record.id());
    }
    return ids;
}

} // namespace sonorell
