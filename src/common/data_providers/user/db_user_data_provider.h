#pragma once

#include "common/models/user/user.h"
#include "common/models/user/user_mapper.h"
#include "common/models/user/user_schema.h"
#include "utils/time/clock.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace sonorell {

class Db;

// The user records in the embedded database. Records never hold credentials: the repository
// keeps those in the secure store and joins them on reading.
class DbUserDataProvider {
public:
    static constexpr const char* kTypeName = "DbUserDataProvider";

    // Opens at once: the database must be registered in the service locator by then. The clock
    // stamps a user written without a time stamp.
    explicit DbUserDataProvider(std::shared_ptr<const IClock> clock = systemClock());

    // Takes the database registered in the service locator.
    void open();

    std::optional<UserSchema> read(const QString& id);
    // Both add the user or replace the one with its id, in one write transaction; `id` must be
    // the user's own.
    void create(const QString& id, const User& user);
    void update(const QString& id, const User& user);
    // Nothing happens when no user has the id.
    void deleteUser(const QString& id);
    void deleteAllUsers();
    // The newest by time stamp.
    std::optional<UserSchema> getLastUser();
    // The time stamp of the newest user other than `id`'s.
    std::optional<QDateTime> newestTimestampExcept(const QString& id);
    std::vector<QString> userIds();

private:
    void addOrReplace(const QString& id, const User& user);

    std::shared_ptr<Db> m_db;
    UserMapper m_mapper;
};

} // namespace sonorell
