#pragma once

#include "common/services/asset_integrity/health_check/health_check_helper.h"
#include "common/services/asset_integrity/health_check/sr_health_check_base.h"

namespace sonorell {

class SRIHealthCheckResult;

// The tags that meta aliases (universe, map, configuration) must carry.
class SRDBIntegrityMeta : public SRHealthCheckBase {
public:
    explicit SRDBIntegrityMeta(std::shared_ptr<SRIHealthCheckDataProvider> dataProvider);

    QCoro::Task<std::shared_ptr<SRIHealthCheckResult>> check(
        std::shared_ptr<const SRHealthCheckInput> input) override;

private:
    HealthCheckHelper m_helper;
};

} // namespace sonorell
