#pragma once

#include "common/models/user/user.h"

#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace sonorell {

// The stored back-end accounts; the newest by time stamp is the current one. Users come back
// with their password and tokens; a database error of a write propagates to the caller.
class IUserRepository {
public:
    static constexpr const char* kTypeName = "IUserRepository";

    virtual ~IUserRepository() = default;

    // Never without a user: with none stored, the anonymous user is stored first.
    virtual QCoro::Task<User> getCurrentUser() = 0;
    virtual QCoro::Task<std::optional<User>> getLastUser() = 0;
    virtual QCoro::Task<std::optional<User>> getUser(QString id) = 0;
    // Insert, or replace the user with the same id; gives the user as stored.
    virtual QCoro::Task<User> addUser(User user) = 0;
    // The same with the time stamp renewed, so the user becomes the current one.
    virtual QCoro::Task<User> updateUser(User user) = 0;
    virtual QCoro::Task<User> updateCurrentUserToken(QString accessToken, QString refreshToken) = 0;
    // New tokens for the user with this id. Its time stamp is renewed only while it is the current
    // user, so a token renewal that answers after another user signed in leaves that one current.
    // Nothing is written for a user that is gone; then nothing is given.
    virtual QCoro::Task<std::optional<User>> updateUserToken(
        QString id, QString accessToken, QString refreshToken)
        = 0;
    virtual QCoro::Task<void> deleteUser(QString id) = 0;
    // Every user and every stored password and token.
    virtual QCoro::Task<void> deleteAllUsers() = 0;
    // Every user but the one with this id, with their passwords and tokens.
    virtual QCoro::Task<void> deleteOtherUsers(QString keptId) = 0;
};

} // namespace sonorell
