#pragma once

#include "common/services/srmap/i_sr_map_update_service.h"

#include <memory>

namespace sonorell {

class DownloadService;

// Runs the map packages through the download service's map download, with the developer
// progress lines around it.
class SRMapUpdateService : public ISRMapUpdateService {
public:
    static constexpr const char* kTypeName = "SRMapUpdateService";

    explicit SRMapUpdateService(std::shared_ptr<DownloadService> downloadService);

    QCoro::Task<std::shared_ptr<AssetSyncPlan>> process(
        DownloadBloc& downloads, InstallQueue& installs, std::shared_ptr<AssetSyncPlan> plan) override;

private:
    std::shared_ptr<DownloadService> m_downloadService;
};

} // namespace sonorell
