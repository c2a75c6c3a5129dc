#pragma once

#include "common/blocs/install/install_queue.h"
#include "common/services/download/asset_sync_plan.h"

#include <memory>

#include <qcoro/qcorotask.h>

namespace sonorell {

class DownloadBloc;

// Runs the map packages of a content update ahead of everything else, so that the music map
// table is rebuilt before the rest is planned and installed.
class ISRMapUpdateService {
public:
    static constexpr const char* kTypeName = "ISRMapUpdateService";

    virtual ~ISRMapUpdateService() = default;

    // Downloads and installs the plan's map candidates; gives the plan without them.
    virtual QCoro::Task<std::shared_ptr<AssetSyncPlan>> process(
        DownloadBloc& downloads, InstallQueue& installs, std::shared_ptr<AssetSyncPlan> plan)
        = 0;
};

} // namespace sonorell
