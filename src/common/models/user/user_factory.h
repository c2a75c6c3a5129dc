#pragma once

#include "common/models/user/user.h"
#include "utils/time/clock.h"

#include <QString>

#include <memory>

#include <qcoro/qcorotask.h>

namespace sonorell {

class CustomerDetailDto;
class IEnvironmentReadService;
class ISRSIH;
class UserCredentialStore;
class UserSchema;

// Builds the users the program knows: the shared anonymous account, a user who is signing in,
// a user made from the back end's customer record, and a stored user. Every user gets "now" (UTC)
// as its time stamp, except a stored one, which keeps its own.
class UserFactory {
public:
    static constexpr const char* kTypeName = "UserFactory";
    // The same for every installation.
    static constexpr const char* kAnonymousUserId = "e83a55af-2028-37d4-f63d-e98b3b72dcd1";

    // The anonymous account's e-mail address is the protected setting AnonymousUserEmail; its user
    // name and password come from the environment selected when the user is made.
    UserFactory(std::shared_ptr<IEnvironmentReadService> environments, std::shared_ptr<ISRSIH> settings,
        std::shared_ptr<UserCredentialStore> credentials,
        std::shared_ptr<const IClock> clock = systemClock());

    User createAnonymousUser() const;
    // `name` is what was typed: a user name or an e-mail address.
    User createLoggingUser(const QString& name, const QString& password) const;
    // A record without an id is refused with an SRException: the user would have no identity.
    User createUserfromCustomerDetail(const CustomerDetailDto& customer, const QString& password) const;
    // The stored record with the password and tokens of the credential store.
    QCoro::Task<User> createUserfromSchema(UserSchema record) const;

    // Where stored users keep their password and tokens; readers and writers of users share it.
    const std::shared_ptr<UserCredentialStore>& credentialStore() const { return m_credentials; }
    QDateTime now() const { return m_clock->nowUtc(); }
    const std::shared_ptr<const IClock>& clock() const { return m_clock; }

private:
    std::shared_ptr<IEnvironmentReadService> m_environments;
    std::shared_ptr<ISRSIH> m_settings;
    std::shared_ptr<UserCredentialStore> m_credentials;
    std::shared_ptr<const IClock> m_clock;
};

} // namespace sonorell
