#pragma once

#include "common/services/asset_integrity/health_check/sri_health_problem.h"
#include "common/utils/enum_support.h"

#include <QStringList>

#include <memory>

namespace sonorell {

SR_ENUM(SRRemedyResultStatus, resolved, unresolved)

// The doctor's answer to one problem of a failed check result.
struct SRRemedyResult {
    SRRemedyResultStatus status = SRRemedyResultStatus::unresolved;
    std::shared_ptr<SRIHealthProblem> problem;
    // The alias production codes a remedy deleted, in order.
    QStringList deletedAliases;
};

} // namespace sonorell
