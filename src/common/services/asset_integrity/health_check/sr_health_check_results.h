#pragma once

#include "common/services/asset_integrity/health_check/sri_health_check_type_results.h"

namespace sonorell {

class SRHealthCheckResults : public SRIHealthCheckTypeResults {
public:
    const QList<std::shared_ptr<SRIHealthCheckResult>>& results() const override { return m_results; }
    void add(std::shared_ptr<SRIHealthCheckResult> result) override;
    bool anyFailed() const override;
    QList<std::shared_ptr<SRIHealthCheckResult>> allFailed() const override;
    bool logAndGetOverallResult() const override;
    // The results not passed, numbered from 1, between "\n" and "----- End results -----\n".
    QString toString() const override;

private:
    QList<std::shared_ptr<SRIHealthCheckResult>> m_results;
};

} // namespace sonorell
