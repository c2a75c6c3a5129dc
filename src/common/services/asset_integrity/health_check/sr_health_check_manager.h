#pragma once

#include "common/services/asset_integrity/health_check/sri_health_check_manager.h"
#include "utils/async_mutex.h"

#include <QList>

namespace sonorell {

class SRHealthCheckManager : public SRIHealthCheckManager {
public:
    bool registerCheck(std::shared_ptr<SRHealthCheckBase> check) override;
    QCoro::Task<std::shared_ptr<SRIHealthCheckTypeResults>> check(
        std::shared_ptr<const SRHealthCheckInput> input) override;

    const QList<std::shared_ptr<SRHealthCheckBase>>& checks() const { return m_checks; }

private:
    // The checks of the input's type in registration order; for an install input only those that
    // apply to its variant's kind.
    QList<std::shared_ptr<SRHealthCheckBase>> select(const SRHealthCheckInput& input) const;

    QList<std::shared_ptr<SRHealthCheckBase>> m_checks;
    // The alias cache of the checks is one value for the process.
    AsyncMutex m_runLock;
};

} // namespace sonorell
