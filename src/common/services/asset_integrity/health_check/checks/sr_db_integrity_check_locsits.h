#pragma once

#include "common/services/asset_integrity/health_check/sr_health_check_base.h"

namespace sonorell {

class SRIHealthCheckResult;

// Whether every installed location has music for each situation in the music map.
class SRDBIntegrityCheckLocsits : public SRHealthCheckBase {
public:
    explicit SRDBIntegrityCheckLocsits(std::shared_ptr<SRIHealthCheckDataProvider> dataProvider);

    QCoro::Task<std::shared_ptr<SRIHealthCheckResult>> check(
        std::shared_ptr<const SRHealthCheckInput> input) override;
};

} // namespace sonorell
