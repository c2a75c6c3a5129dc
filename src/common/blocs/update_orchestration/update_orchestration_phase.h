#pragma once

#include "common/utils/enum_support.h"

#include <QString>

namespace sonorell {

// Compared only for equality; no order among the phases is used.
SR_ENUM(UpdateOrchestrationPhase, idle, checkingPlan, download, backgroundDownload, install, loading, summary,
    completed)

// "UpdateOrchestrationPhase.<value>"
inline QString toString(UpdateOrchestrationPhase phase)
{
    return enumText(phase);
}

} // namespace sonorell
