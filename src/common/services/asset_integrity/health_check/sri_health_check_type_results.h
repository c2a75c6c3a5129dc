#pragma once

#include "common/services/asset_integrity/health_check/sri_health_check_result.h"

#include <QList>
#include <QString>

#include <memory>

namespace sonorell {

// The results of one run, in check order.
class SRIHealthCheckTypeResults {
public:
    virtual ~SRIHealthCheckTypeResults() = default;

    virtual const QList<std::shared_ptr<SRIHealthCheckResult>>& results() const = 0;
    // Verifies the result's consistency, then appends it.
    virtual void add(std::shared_ptr<SRIHealthCheckResult> result) = 0;
    virtual bool anyFailed() const = 0;
    virtual QList<std::shared_ptr<SRIHealthCheckResult>> allFailed() const = 0;
    // Logs every result's problems; true when no result counts as failed.
    virtual bool logAndGetOverallResult() const = 0;
    virtual QString toString() const = 0;
};

} // namespace sonorell
