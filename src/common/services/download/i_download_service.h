#pragma once

#include "common/models/alias/alias.h"
#include "common/models/disk_space_info.h"
#include "common/services/download/asset_sync_plan_result.h"
#include "common/services/download/download_candidate.h"
#include "common/services/download/download_result.h"

#include <QList>

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

namespace sonorell {

// Whether a download of some size fits on disk, with the figures that decided it.
struct DiskSpaceCheck {
    bool ok = true;
    DiskSpaceInfo diskSpace;

    bool operator==(const DiskSpaceCheck&) const = default;
};

// The content sync as its callers outside the download subsystem see it.
class IDownloadService {
public:
    static constexpr const char* kTypeName = "IDownloadService";

    virtual ~IDownloadService() = default;

    // Computes the sync plan from the back end's metadata, the owned aliases and what is
    // installed.
    virtual QCoro::Task<std::shared_ptr<const AssetSyncPlanResult>> checkForChangesFiltered() = 0;
    // A plan of these candidates and deletions, when the disk has room for the packages.
    virtual QCoro::Task<std::shared_ptr<const AssetSyncPlanResult>> createAssetSyncPlanResult(
        DownloadCandidates candidates, QList<Alias> aliasesToDelete)
        = 0;
    virtual QCoro::Task<DiskSpaceCheck> ensureEnoughSpace(qint64 bytes) = 0;

    // Takes the fraction of the package received so far.
    using ProgressCallback = std::function<void(double)>;
    // Fetches one package into the download folder, or reuses the one there. Never raises: a
    // failure gives a result without path.
    virtual QCoro::Task<DownloadResult> downloadAssetVariant(
        std::shared_ptr<DownloadCandidate> candidate, ProgressCallback onProgress)
        = 0;
    // Ends every package transfer running now, for a download side that is going away: each
    // gives a result without path. Later downloads run as usual.
    virtual void abortTransfers() = 0;
};

} // namespace sonorell
