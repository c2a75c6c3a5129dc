#pragma once

#include "common/services/asset_integrity/doctor/remedies/sr_remedy_base.h"

namespace sonorell {

// Deletes the alias records a problem lists; the next content update downloads them again.
class SRRemedyDeleteAlias : public SRRemedyBase {
public:
    explicit SRRemedyDeleteAlias(std::shared_ptr<SRIHealthCheckDataProvider> dataProvider);

    // Takes an alias list or an alias model list; other data is a contract violation. `resolved`
    // with the deleted codes, `unresolved` when the data named no alias.
    QCoro::Task<SRRemedyResult> cure(std::shared_ptr<SRIHealthProblem> problem) override;
};

} // namespace sonorell
