#pragma once

#include "common/services/asset_integrity/health_check/health_check_helper.h"
#include "common/services/asset_integrity/health_check/sr_health_check_base.h"

namespace sonorell {

class SRIHealthCheckResult;

// Asset variant records and the files in their folders below the content folder.
class SRDBIntegrityCheckAssetVariantIntegrity : public SRHealthCheckBase {
public:
    explicit SRDBIntegrityCheckAssetVariantIntegrity(
        std::shared_ptr<SRIHealthCheckDataProvider> dataProvider);

    QCoro::Task<std::shared_ptr<SRIHealthCheckResult>> check(
        std::shared_ptr<const SRHealthCheckInput> input) override;

private:
    HealthCheckHelper m_helper;
};

} // namespace sonorell
