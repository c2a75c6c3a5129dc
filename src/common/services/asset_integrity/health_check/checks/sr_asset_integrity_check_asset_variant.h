#pragma once

#include "common/services/asset_integrity/health_check/sr_health_check_base.h"

namespace sonorell {

class SRIHealthCheckResult;

// The variant read from a package: production code, UUID and, for globals and music, its layers.
class SRAssetIntegrityCheckAssetVariant : public SRHealthCheckBase {
public:
    explicit SRAssetIntegrityCheckAssetVariant(std::shared_ptr<SRIHealthCheckDataProvider> dataProvider);

    QCoro::Task<std::shared_ptr<SRIHealthCheckResult>> check(
        std::shared_ptr<const SRHealthCheckInput> input) override;
};

} // namespace sonorell
