#pragma once

#include "common/services/usage_tracking/usage_tracker_base.h"

namespace sonorell {

// Writes usage events to the log: "[C:UsageLogger] App event: <name>[, <data>]".
class UsageLogger final : public UsageApplicationBase {
public:
    static constexpr const char* kTypeName = "UsageLogger";

    void report(UsageEvent event, const UsageTrackerData* data) override;
};

} // namespace sonorell
