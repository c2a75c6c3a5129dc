#pragma once

#include "common/services/asset_integrity/health_check/health_check_helper.h"
#include "common/services/asset_integrity/health_check/sr_health_check_base.h"

namespace sonorell {

class SRIHealthCheckResult;

// Alias records: empty names, missing asset variant production codes and missing tags.
class SRDbIntegrityCheckAliasIntegrity : public SRHealthCheckBase {
public:
    explicit SRDbIntegrityCheckAliasIntegrity(std::shared_ptr<SRIHealthCheckDataProvider> dataProvider);

    QCoro::Task<std::shared_ptr<SRIHealthCheckResult>> check(
        std::shared_ptr<const SRHealthCheckInput> input) override;

private:
    HealthCheckHelper m_helper;
};

} // namespace sonorell
