/*
 * Makes users from four sources: settings and environment, typed sign-in data, a customer record,
 * and a database record. The first three give a user without tokens, stamped with the factory's
 * clock. A database record takes two steps, since its secrets live elsewhere: UserMapper gives the
 * plain fields and UserCredentialStore adds the rest.
 */
#include "common/models/user/user_factory.h"

#include "common/exception_handling/base_exception.h"
#include "common/models/customer_detail_dto/customer_detail_dto.h"
#include "common/models/user/user_credential_store.h"
#include "common/models/user/user_mapper.h"
#include "common/models/user/user_schema.h"
#include "common/services/environment/i_environment_read_service.h"
#include "common/services/sensitive_information_handler/i_srsih.h"

namespace sonorell {

UserFactory::UserFactory(std::shared_ptr<IEnvironmentReadService> environments,
    std::shared_ptr<ISRSIH> settings, std::shared_ptr<UserCredentialStore> credentials,
    std::shared_ptr<const IClock> clock)
    : m_environments(std::move(environments))
    , m_settings(std::move(settings))
    , m_credentials(std::move(credentials))
    , m_clock(std::move(clock))
{
}

User UserFactory::createAnonymousUser() const
{
    // Fetched once, so that password and user name come from the same environment.
    const Environment environment = m_environments->getSelectedEnvironment();
    return User(QString::fromLatin1(kAnonymousUserId), m_settings->getSync(SRSIKey::AnonymousUserEmail),
        environment.model().anonymousUserPassword(), environment.model().anonymousUserName(), true,
        std::nullopt, std::nullopt, now());
}

User UserFactory::createLoggingUser(const QString& name, const QString& password) const
{
    // The typed name goes into the e-mail field, and kTempId makes isTemp() true for this user.
    return User(QString::fromLatin1(User::kTempId), name, password, std::nullopt, false, std::nullopt,
        std::nullopt, now());
}

User UserFactory::createUserfromCustomerDetail(
    const CustomerDetailDto& customer, const QString& password) const
{
    if (!customer.id().has_value()) {
        throw SRException(QStringLiteral("UserFactory: the customer record has no id"));
    }
    // A record that does not say whether it is anonymous counts as not anonymous.
    return User(*customer.id(), customer.email(), password, customer.username(),
        customer.anonymous().value_or(false), std::nullopt, std::nullopt, now());
}

QCoro::Task<User> UserFactory::createUserfromSchema(UserSchema record) const
{
    const UserMapper mapper([this] { return now(); });
    const User stored = mapper.mapToA(record);
    // The mapper leaves the password empty and the tokens absent; this step fills them from the
    // credential store.
    co_return co_await m_credentials->complete(stored);
}

} // namespace sonorell
