#pragma once

#include "common/services/asset_integrity/health_check/sri_health_problem.h"
#include "common/services/asset_integrity/sri_asset_integrity_service.h"

#include <QList>
#include <QString>

#include <exception>
#include <memory>
#include <optional>

namespace sonorell {

class SRHealthCheckBase;
class SRHealthCheckInput;

// What one check found for one input.
class SRIHealthCheckResult {
public:
    virtual ~SRIHealthCheckResult() = default;

    virtual const std::shared_ptr<const SRHealthCheckBase>& check() const = 0;
    virtual const std::shared_ptr<const SRHealthCheckInput>& input() const = 0;
    virtual std::exception_ptr exception() const = 0;
    virtual const std::optional<QString>& stackTrace() const = 0;
    virtual const QList<std::shared_ptr<SRIHealthProblem>>& problems() const = 0;
    virtual SRIHealthCheckResultState state() const = 0;

    virtual void passed() = 0;
    // The state is the one given by the last call.
    virtual void failed(std::shared_ptr<SRIHealthProblem> problem,
        SRIHealthCheckResultState resultState = SRIHealthCheckResultState::failed)
        = 0;
    // Reports inconsistent problems or a missing error as contract violations.
    virtual void verifyDataConsistency() const = 0;
    // The problems of a result not passed, at info level.
    virtual void logStatus() const = 0;
    virtual QString toString() const = 0;
};

} // namespace sonorell
