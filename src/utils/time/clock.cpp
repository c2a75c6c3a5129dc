#include "utils/time/clock.h"

namespace sonorell {

QDateTime IClock::nowUtc() const
{
    return QDateTime::fromMSecsSinceEpoch(now().count(), Qt::UTC);
}

std::chrono::milliseconds SystemClock::now() const
{
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return fromMicroseconds(std::chrono::floor<std::chrono::microseconds>(sinceEpoch));
}

std::chrono::milliseconds SystemClock::fromMicroseconds(std::chrono::microseconds sinceEpoch)
{
    // floor, not duration_cast: a time before the epoch must not round up to a later millisecond.
    return std::chrono::floor<std::chrono::milliseconds>(sinceEpoch);
}

std::shared_ptr<const IClock> systemClock()
{
    static const auto clock = std::make_shared<const SystemClock>();
    return clock;
}

} // namespace sonorell
