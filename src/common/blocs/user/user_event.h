#pragma once

#include "utils/invocation_location/invocation_location.h"

#include <QString>

#include <source_location>
#include <variant>

namespace sonorell {

class UserEvent : public SRBaseEvent {
protected:
    UserEvent(const char* typeName, const std::source_location& creator)
        : SRBaseEvent(QStringLiteral("Bloc:UserBloc"), typeName, creator)
    {
    }
};

// Restores and verifies the stored account; the splash page sends it once per start.
class UserInitiated final : public UserEvent {
public:
    static constexpr const char* kTypeName = "UserInitiated";
    explicit UserInitiated(std::source_location creator = std::source_location::current())
        : UserEvent(kTypeName, creator)
    {
    }
};

// Signs in with a typed user name or e-mail address. Making one reports the usage event LoggedIn.
class UserIndividualLoggedIn final : public UserEvent {
public:
    static constexpr const char* kTypeName = "UserIndividualLoggedIn";
    UserIndividualLoggedIn(
        QString name, QString password, std::source_location creator = std::source_location::current());

    // Without the password.
    QString toString() const;

    QString name;
    QString password;
};

// Switches to the shared anonymous account. Making one reports the usage event LoggedIn.
class UserAnonymousLoggedIn final : public UserEvent {
public:
    static constexpr const char* kTypeName = "UserAnonymousLoggedIn";
    explicit UserAnonymousLoggedIn(std::source_location creator = std::source_location::current());
};

using UserEvents = std::variant<UserInitiated, UserIndividualLoggedIn, UserAnonymousLoggedIn>;

} // namespace sonorell
