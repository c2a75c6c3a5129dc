/*
 * Builds the two login events and reports each login to the usage tracker while the event is being
 * constructed. That happens before a handler can see the event, so a login that fails later is
 * counted too.
 */
#include "common/blocs/user/user_event.h"

#include "common/services/usage_tracking/usage_tracker.h"

namespace sonorell {

UserIndividualLoggedIn::UserIndividualLoggedIn(QString name, QString password, std::source_location creator)
    : UserEvent(kTypeName, creator)
    , name(std::move(name))
    , password(std::move(password))
{
    // The plain name is the parameter, which has already been moved from; this->name is the member
    // that now holds the text.
    UsageTracker::instance().report(
        UsageEvent::LoggedIn, UsageTrackerData(QStringLiteral("User: ") + this->name));
}

QString UserIndividualLoggedIn::toString() const
{
    return QStringLiteral("UserIndividualLoggedIn(name: ") + name + QLatin1Char(')');
}

UserAnonymousLoggedIn::UserAnonymousLoggedIn(std::source_location creator)
    : UserEvent(kTypeName, creator)
{
    UsageTracker::instance().report(UsageEvent::LoggedIn, UsageTrackerData(QStringLiteral("Anonymous user")));
}

} // namespace sonorell
