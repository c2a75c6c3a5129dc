#pragma once

#include "common/services/content_install_service/meta_asset_worker_application.h"

namespace sonorell {

// Meta packages of the universe type: the universe worker, then the always-run worker.
class MetaAssetSRUniverseHandler final : public MetaAssetWorkerApplication {
public:
    MetaAssetSRUniverseHandler(
        std::shared_ptr<IInstallWorker> worker, std::shared_ptr<IInstallWorker> alwaysRunWorker)
        : MetaAssetWorkerApplication(std::move(worker), std::move(alwaysRunWorker))
    {
    }
};

} // namespace sonorell
