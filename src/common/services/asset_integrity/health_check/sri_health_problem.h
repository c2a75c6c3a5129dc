#pragma once

#include "common/services/asset_integrity/health_check/sr_diagnostic_data.h"
#include "common/services/asset_integrity/health_check/sr_health_problem_id.h"

#include <QString>

#include <memory>

namespace sonorell {

// One finding of a health check.
class SRIHealthProblem {
public:
    virtual ~SRIHealthProblem() = default;

    virtual SRHealthProblemId id() const = 0;
    virtual const std::shared_ptr<const SRDiagnosticData>& diagnosticData() const = 0;
    virtual const QString& note() const = 0;
    // Whether the doctor may try to cure it.
    virtual bool fixProblem() const = 0;
    // Set once a remedy resolved it.
    virtual bool fixedProblem() const = 0;
    virtual void setFixedProblem(bool fixed) = 0;
    // Where the problem was made: "<function> (<file>:<line>:<column>)".
    virtual const QString& location() const = 0;
    virtual QString toString() const = 0;
};

} // namespace sonorell
