#pragma once

#include "common/services/usage_tracking/usage_tracker_base.h"

#include <memory>
#include <optional>
#include <vector>

namespace sonorell {

// The process's one sink of usage events; it hands each event to its applications in the order
// they were registered. Made on first use with a UsageLogger.
class UsageTracker {
public:
    static UsageTracker& instance();

    // Registering an application twice changes nothing.
    void registerApplication(std::shared_ptr<UsageApplicationBase> application);

    void report(UsageEvent event, const std::optional<UsageTrackerData>& data = std::nullopt);

private:
    UsageTracker();

    std::vector<std::shared_ptr<UsageApplicationBase>> m_applications;
};

} // namespace sonorell
