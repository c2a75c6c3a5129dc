#pragma once

#include "common/services/asset_integrity/health_check/sr_health_check_base.h"

namespace sonorell {

class SRIHealthCheckResult;

// The alias model the back end sent with a package: name, asset variant production code and tags.
class SRAssetIntegrityCheckAlias : public SRHealthCheckBase {
public:
    explicit SRAssetIntegrityCheckAlias(std::shared_ptr<SRIHealthCheckDataProvider> dataProvider);

    QCoro::Task<std::shared_ptr<SRIHealthCheckResult>> check(
        std::shared_ptr<const SRHealthCheckInput> input) override;
};

} // namespace sonorell
