#pragma once

#include "common/services/usage_tracking/usage_tracker_base.h"
#include "common/services/usage_tracking/usage_tracker_data.h"

#include <QStringList>

namespace sonorell::testing {

// Records each usage event as "<event>|<data>". Keeps its own record: the tracker is
// process-wide and holds on to it after the test.
class RecordingApplication final : public UsageApplicationBase {
public:
    void report(UsageEvent event, const UsageTrackerData* data) override
    {
        record << usageEventName(event) + (data != nullptr ? QStringLiteral("|") + data->text() : QString());
    }

    QStringList record;
};

} // namespace sonorell::testing
