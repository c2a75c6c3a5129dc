#pragma once

#include "common/services/usage_tracking/usage_events.h"
#include "common/services/usage_tracking/usage_tracker_data.h"

namespace sonorell {

// A sink of usage events.
class UsageApplicationBase {
public:
    virtual ~UsageApplicationBase() = default;
    virtual void report(UsageEvent event, const UsageTrackerData* data) = 0;
};

} // namespace sonorell
