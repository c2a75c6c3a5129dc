#pragma once

#include "common/models/user/user.h"
#include "utils/invocation_location/invocation_location.h"

#include <QUrl>

#include <source_location>
#include <variant>

namespace sonorell {

class DemoModeEvent : public SRBaseEvent {
protected:
    DemoModeEvent(const char* typeName, const std::source_location& creator)
        : SRBaseEvent(QStringLiteral("Bloc:DemoModeBloc"), typeName, creator)
    {
    }
};

// Loads the stored demo state; the holder adds it once, at construction.
class DemoLoadRequested final : public DemoModeEvent {
public:
    static constexpr const char* kTypeName = "DemoLoadRequested";
    explicit DemoLoadRequested(std::source_location creator = std::source_location::current())
        : DemoModeEvent(kTypeName, creator)
    {
    }
};

// Starts demo mode for `link`; `user` is the one logged in before, to be logged in again when
// demo mode ends.
class DemoEnableRequested final : public DemoModeEvent {
public:
    static constexpr const char* kTypeName = "DemoEnableRequested";
    DemoEnableRequested(User user, QUrl link, std::source_location creator = std::source_location::current())
        : DemoModeEvent(kTypeName, creator)
        , user(std::move(user))
        , link(std::move(link))
    {
    }

    // Names the user by id only: the event carries a password.
    QString toString() const
    {
        return QStringLiteral("DemoEnableRequested(userId: ") + user.id() + QLatin1Char(')');
    }

    User user;
    QUrl link;
};

class DemoDisableRequested final : public DemoModeEvent {
public:
    static constexpr const char* kTypeName = "DemoDisableRequested";
    explicit DemoDisableRequested(std::source_location creator = std::source_location::current())
        : DemoModeEvent(kTypeName, creator)
    {
    }
};

using DemoModeEvents = std::variant<DemoLoadRequested, DemoEnableRequested, DemoDisableRequested>;

} // namespace sonorell
