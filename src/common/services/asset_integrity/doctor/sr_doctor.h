#pragma once

#include "common/services/asset_integrity/doctor/sri_doctor.h"

namespace sonorell {

class SRDoctor : public SRIDoctor {
public:
    bool registerRemedy(std::shared_ptr<SRIRemedy> remedy) override;
    QCoro::Task<QList<SRRemedyResult>> resolve(std::shared_ptr<const SRIHealthCheckTypeResults> results,
        std::optional<QString> prefix = std::nullopt) override;

    const QList<std::shared_ptr<SRIRemedy>>& remedies() const { return m_remedies; }

private:
    // The remedies of the problem's id in registration order, until one resolves it.
    QCoro::Task<SRRemedyResult> applyRemedies(std::shared_ptr<SRIHealthProblem> problem);

    QList<std::shared_ptr<SRIRemedy>> m_remedies;
};

} // namespace sonorell
