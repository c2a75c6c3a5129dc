/*
 * Passes each usage event on to the registered applications, starting with the logger that the
 * constructor registers.
 */
#include "common/services/usage_tracking/usage_tracker.h"

#include "common/services/usage_tracking/usage_logger.h"

#include <algorithm>

namespace sonorell {

UsageTracker& UsageTracker::instance()
{
    static UsageTracker tracker;
    return tracker;
}

UsageTracker::UsageTracker() { registerApplication(std::make_shared<UsageLogger>()); }

void UsageTracker::registerApplication(std::shared_ptr<UsageApplicationBase> application)
{
    // Compares pointers, so two separate objects of the same class both stay registered.
    if (!application || std::find(m_applications.begin(), m_applications.end(), application) != m_applications.end()) {
        return;
    }
    m_applications.push_back(std::move(application));
}

void UsageTracker::report(UsageEvent event, const std::optional<UsageTrackerData>& data)
{
    // Points into the caller's optional, so an application must not keep it after report returns.
    const UsageTrackerData* given = data.has_value() ? &*data : nullptr;
    for (const auto& application : m_applications) {
        application->report(event, given);
    }
}

} // namespace sonorell
