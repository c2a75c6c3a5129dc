#pragma once

#include "common/services/asset_integrity/doctor/remedies/sr_remedy_base.h"

namespace sonorell {

// Registered for the id, but it repairs nothing yet: every cure stays `unresolved`.
class SRRemedyDefaultDisplayNameIsEmpty : public SRRemedyBase {
public:
    explicit SRRemedyDefaultDisplayNameIsEmpty(std::shared_ptr<SRIHealthCheckDataProvider> dataProvider);

    QCoro::Task<SRRemedyResult> cure(std::shared_ptr<SRIHealthProblem> problem) override;
};

} // namespace sonorell
