#pragma once

#include "common/models/disk_space_info.h"
#include "common/services/download/asset_sync_plan.h"
#include "common/services/download/download_reason.h"

#include <memory>

namespace sonorell {

// The outcome of a change detection: the plan when there is room for it, and both disk figures
// either way.
class AssetSyncPlanResult {
public:
    // Present only when the state is `success`.
    std::shared_ptr<AssetSyncPlan> plan;
    AssetSyncResultState state = AssetSyncResultState::success;
    DiskSpaceInfo diskSpaceInfo;
};

} // namespace sonorell
