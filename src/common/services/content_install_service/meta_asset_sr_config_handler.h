#pragma once

#include "common/services/content_install_service/meta_asset_worker_application.h"

namespace sonorell {

// Meta packages of the configuration type: the configuration worker alone.
class MetaAssetSRConfigHandler final : public MetaAssetWorkerApplication {
public:
    explicit MetaAssetSRConfigHandler(std::shared_ptr<IInstallWorker> worker)
        : MetaAssetWorkerApplication(std::move(worker), nullptr)
    {
    }
};

} // namespace sonorell
