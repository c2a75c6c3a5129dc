#pragma once

#include "common/services/download/asset_sync_plan_result.h"

#include <memory>

#include <qcoro/qcorotask.h>

namespace sonorell {

// The content sync as its callers outside the download subsystem see it.
class IDownloadService {
public:
    static constexpr const char* kTypeName = "IDownloadService";

    virtual ~IDownloadService() = default;

    // Computes the sync plan from the back end's metadata, the owned aliases and what is
    // installed.
    virtual QCoro::Task<std::shared_ptr<const AssetSyncPlanResult>> checkForChangesFiltered() = 0;
};

} // namespace sonorell
