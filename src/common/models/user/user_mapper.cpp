/*
 * Converts between a user and its stored record, dropping the credentials when storing and giving
 * an empty password and no tokens when reading.
 */
#include "common/models/user/user_mapper.h"

namespace sonorell {

UserMapper::UserMapper(Clock clock) : m_clock(std::move(clock))
{
    if (!m_clock) {
        m_clock = [] { return QDateTime::currentDateTimeUtc(); };
    }
}

User UserMapper::mapToA(const UserSchema& schema) const
{
    return User(schema.id(), schema.email(), QString(), schema.userName(), schema.isAnonymous(), std::nullopt,
                std::nullopt, schema.timestamp());
}

UserSchema UserMapper::mapToB(const User& user) const
{
    const QDateTime timestamp = user.timestamp().has_value() ? user.timestamp()->toUTC() : m_clock().toUTC();
    // A missing name is stored as "unknown" and comes back as that text, not as absent.
    return UserSchema(user.id(), user.email(), user.userName().value_or(QStringLiteral("unknown")), user.isAnonymous(),
                      timestamp);
}

} // namespace sonorell
