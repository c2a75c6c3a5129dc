#pragma once

#include "common/services/asset_integrity/health_check/health_check_helper.h"
#include "common/services/asset_integrity/health_check/sr_health_check_base.h"

namespace sonorell {

class SRIHealthCheckResult;

// Aliases whose variant is not installed.
class SRDBIntegrityHealthCheckUnlinkedAlias : public SRHealthCheckBase {
public:
    explicit SRDBIntegrityHealthCheckUnlinkedAlias(std::shared_ptr<SRIHealthCheckDataProvider> dataProvider);

    QCoro::Task<std::shared_ptr<SRIHealthCheckResult>> check(
        std::shared_ptr<const SRHealthCheckInput> input) override;

    // One `unlinkedAlias` problem listing the active aliases without variant, when there are any.
    static void checkUnlinkedAliases(HealthCheckHelper& helper, SRIHealthCheckResult& result);

private:
    HealthCheckHelper m_helper;
};

} // namespace sonorell
