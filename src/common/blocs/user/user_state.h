#pragma once

#include "common/exception_handling/base_exception.h"
#include "common/models/user/user.h"
#include "utils/invocation_location/invocation_location.h"

#include <QString>

#include <exception>
#include <source_location>
#include <type_traits>
#include <variant>

namespace sonorell {

class UserState : public SRBaseState {
protected:
    UserState(const char* typeName, const std::source_location& creator)
        : SRBaseState(QStringLiteral("Bloc:UserBloc"), typeName, creator)
    {
    }
};

// A state that carries the error that led to it.
class UserErrorState : public UserState {
public:
    std::exception_ptr error;
    QString errorMessage;

protected:
    UserErrorState(const char* typeName, std::exception_ptr error, const std::source_location& creator)
        : UserState(typeName, creator)
        , error(std::move(error))
        , errorMessage(errorText(this->error))
    {
    }
};

// A state in which an account is known, so that a login may start.
class UserAuthorized : public UserState {
public:
    User user;

    // Names the user by id only: users carry a password and tokens.
    QString toString() const;

protected:
    UserAuthorized(const char* typeName, User user, const std::source_location& creator)
        : UserState(typeName, creator)
        , user(std::move(user))
    {
    }
};

class UserInitial final : public UserState {
public:
    static constexpr const char* kTypeName = "UserInitial";
    explicit UserInitial(std::source_location creator = std::source_location::current())
        : UserState(kTypeName, creator)
    {
    }
};

class UserInitializing final : public UserState {
public:
    static constexpr const char* kTypeName = "UserInitializing";
    explicit UserInitializing(std::source_location creator = std::source_location::current())
        : UserState(kTypeName, creator)
    {
    }
};

// The start-up verification failed for a reason other than rejected credentials.
class UserInitialError final : public UserErrorState {
public:
    static constexpr const char* kTypeName = "UserInitialError";
    explicit UserInitialError(
        std::exception_ptr error, std::source_location creator = std::source_location::current())
        : UserErrorState(kTypeName, std::move(error), creator)
    {
    }

    QString toString() const { return QStringLiteral("UserInitialError(") + errorMessage + QLatin1Char(')'); }
};

// `user` is the one signed in before.
class UserAnonymousLogging final : public UserAuthorized {
public:
    static constexpr const char* kTypeName = "UserAnonymousLogging";
    explicit UserAnonymousLogging(User user, std::source_location creator = std::source_location::current())
        : UserAuthorized(kTypeName, std::move(user), creator)
    {
    }
};

// `user` is the one signed in before, `loggingUser` the one signing in.
class UserIndividualLogging final : public UserAuthorized {
public:
    static constexpr const char* kTypeName = "UserIndividualLogging";
    UserIndividualLogging(
        User user, User loggingUser, std::source_location creator = std::source_location::current())
        : UserAuthorized(kTypeName, std::move(user), creator)
        , loggingUser(std::move(loggingUser))
    {
    }

    User loggingUser;
};

// A login failed; `user` is the one that was signing in.
class UserAuthorizedError final : public UserAuthorized {
public:
    static constexpr const char* kTypeName = "UserAuthorizedError";
    UserAuthorizedError(
        User user, std::exception_ptr error, std::source_location creator = std::source_location::current())
        : UserAuthorized(kTypeName, std::move(user), creator)
        , error(std::move(error))
        , errorMessage(errorText(this->error))
    {
    }

    std::exception_ptr error;
    QString errorMessage;
};

// Signed in; `user` as stored.
class UserLoggedInState final : public UserAuthorized {
public:
    static constexpr const char* kTypeName = "UserLoggedInState";
    explicit UserLoggedInState(User user, std::source_location creator = std::source_location::current())
        : UserAuthorized(kTypeName, std::move(user), creator)
    {
    }
};

// The stored credentials were rejected; `user` must sign in again. `refusal` is the back end's
// answer when it refused the stored account itself (for example 403) rather than its credentials;
// null when the credentials were rejected.
class UserReLoginState final : public UserAuthorized {
public:
    static constexpr const char* kTypeName = "UserReLoginState";
    explicit UserReLoginState(User user, std::exception_ptr refusal = nullptr,
        std::source_location creator = std::source_location::current())
        : UserAuthorized(kTypeName, std::move(user), creator)
        , refusal(std::move(refusal))
    {
    }

    std::exception_ptr refusal;
};

using UserStates = std::variant<UserInitial, UserInitializing, UserInitialError, UserAnonymousLogging,
    UserIndividualLogging, UserAuthorizedError, UserLoggedInState, UserReLoginState>;

// The account of a state that has one; none in UserInitial, UserInitializing and UserInitialError.
inline const UserAuthorized* authorizedState(const UserStates& state)
{
    return std::visit(
        [](const auto& held) -> const UserAuthorized* {
            if constexpr (std::is_base_of_v<UserAuthorized, std::decay_t<decltype(held)>>) {
                return &held;
            } else {
                return nullptr;
            }
        },
        state);
}

} // namespace sonorell
