#pragma once

#include "common/blocs/user/user_event.h"
#include "common/blocs/user/user_state.h"
#include "utils/bloc/bloc.h"

#include <QString>

#include <memory>
#include <optional>

namespace sonorell {

class CustomerDetailDto;
class IAliasService;
class IUserRepository;
class KeycloakAuthenticator;
class OrrinApi;
class UserFactory;

// The one back-end account the program works for: restores and verifies the stored user at start
// and performs individual and anonymous logins. Handlers are not queued: a login sent while
// another runs starts at once and sees the state of that moment.
class UserBloc : public Bloc<UserEvents, UserStates> {
public:
    static constexpr const char* kTypeName = "UserBloc";

    // The authenticator tells whether the signed-in user's renewals have been refused since.
    UserBloc(std::shared_ptr<OrrinApi> api, std::shared_ptr<KeycloakAuthenticator> authenticator,
        std::shared_ptr<UserFactory> factory, std::shared_ptr<IUserRepository> users,
        std::shared_ptr<IAliasService> aliases, QObject* parent = nullptr);

    // What the last individual login was sent with, so that it can be sent again after a
    // connection failure. Held in memory only.
    const std::optional<QString>& lastLoginName() const { return m_lastLoginName; }
    const std::optional<QString>& lastLoginPassword() const { return m_lastLoginPassword; }

private:
    QCoro::Task<void> onInitiated(const UserInitiated& event, Emit& emit);
    QCoro::Task<void> onIndividualLogin(const UserIndividualLoggedIn& event, Emit& emit);
    QCoro::Task<void> onAnonymousLogin(const UserAnonymousLoggedIn& event, Emit& emit);

    QCoro::Task<User> completeInterruptedLogin(const User& temp, Emit& emit);
    // The user made from the customer record, with the logging record's tokens.
    User signedIn(const CustomerDetailDto& customer, const QString& password, const User& logging) const;
    // Removes what belonged to the accounts before `kept`; a failure is reported, not raised: the
    // new account is stored already.
    QCoro::Task<void> removeFormerAccounts(const QString& keptId, Emit& emit);
    void emitSignedIn(Emit& emit, User stored);
    // Signed in under this user name with credentials that have not been refused since.
    bool signedInWithWorkingCredentials(const QString& userName) const;

    std::shared_ptr<OrrinApi> m_api;
    std::shared_ptr<KeycloakAuthenticator> m_authenticator;
    std::shared_ptr<UserFactory> m_factory;
    std::shared_ptr<IUserRepository> m_users;
    std::shared_ptr<IAliasService> m_aliases;
    std::optional<QString> m_lastLoginName;
    std::optional<QString> m_lastLoginPassword;
    // The authenticator's count of refused renewals for the user when it was last signed in.
    quint64 m_refusalsAtSignIn = 0;
};

} // namespace sonorell
