#pragma once

#include "common/models/user/user_schema.h"
#include "common/repositories/user/i_user_repository.h"

#include <memory>

namespace sonorell {

class DbUserDataProvider;
class UserFactory;

// Records in the database, credentials in the factory's credential store. Credentials are
// written before the record and removed before it, so a failure in between never leaves a
// stored user without its credentials, and a repeated delete still finds what is left.
class UserRepository : public IUserRepository {
public:
    static constexpr const char* kTypeName = "UserRepository";

    UserRepository(std::shared_ptr<DbUserDataProvider> dataProvider, std::shared_ptr<UserFactory> factory);

    QCoro::Task<User> getCurrentUser() override;
    QCoro::Task<std::optional<User>> getLastUser() override;
    QCoro::Task<std::optional<User>> getUser(QString id) override;
    QCoro::Task<User> addUser(User user) override;
    QCoro::Task<User> updateUser(User user) override;
    QCoro::Task<User> updateCurrentUserToken(QString accessToken, QString refreshToken) override;
    QCoro::Task<std::optional<User>> updateUserToken(
        QString id, QString accessToken, QString refreshToken) override;
    QCoro::Task<void> deleteUser(QString id) override;
    QCoro::Task<void> deleteAllUsers() override;
    QCoro::Task<void> deleteOtherUsers(QString keptId) override;

private:
    // The stored record with its credentials.
    QCoro::Task<std::optional<User>> completed(std::optional<UserSchema> record);
    QCoro::Task<User> write(User user);
    // The user with a time stamp later than every other stored user's.
    User madeNewest(const User& user, QDateTime stamp);
    static void setGlobalUserFacts(const User& user);
    static void logTokenUpdate(const User& user);

    std::shared_ptr<DbUserDataProvider> m_dataProvider;
    std::shared_ptr<UserFactory> m_factory;
};

} // namespace sonorell
