#pragma once

#include "common/services/asset_integrity/health_check/sr_health_check_base.h"

namespace sonorell {

class SRIHealthCheckResult;

// The meta tags of a meta package's alias model; throws without alias model.
class SRAssetIntegrityCheckMetaAssets : public SRHealthCheckBase {
public:
    explicit SRAssetIntegrityCheckMetaAssets(std::shared_ptr<SRIHealthCheckDataProvider> dataProvider);

    QCoro::Task<std::shared_ptr<SRIHealthCheckResult>> check(
        std::shared_ptr<const SRHealthCheckInput> input) override;
};

} // namespace sonorell
