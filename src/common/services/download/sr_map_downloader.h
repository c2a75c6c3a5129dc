#pragma once

#include "common/blocs/install/install_queue.h"
#include "common/services/download/asset_sync_plan.h"

#include <memory>

#include <qcoro/qcorotask.h>

namespace sonorell {

class DownloadBloc;
class ILocSitMusicRepository;

// Downloads and installs the map packages of a plan before anything else of the update, so that
// the music map table is current when the rest is planned.
class SRMapDownloader {
public:
    static constexpr const char* kTypeName = "SRMapDownloader";

    explicit SRMapDownloader(std::shared_ptr<ILocSitMusicRepository> musicMaps);

    // The plan without its map candidates. A map that fails to download or install is reported
    // and left out; it stays changed, so the next update plans it again. Both holders are handed
    // back idle.
    QCoro::Task<std::shared_ptr<AssetSyncPlan>> download(
        DownloadBloc& downloads, InstallQueue& installs, std::shared_ptr<AssetSyncPlan> plan);

private:
    std::shared_ptr<ILocSitMusicRepository> m_musicMaps;
};

} // namespace sonorell
