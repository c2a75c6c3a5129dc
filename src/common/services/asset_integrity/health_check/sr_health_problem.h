#pragma once

#include "common/services/asset_integrity/health_check/sri_health_problem.h"

#include <source_location>

namespace sonorell {

class SRHealthProblem : public SRIHealthProblem {
public:
    // The location is that of the code calling create. Through std::make_shared a defaulted
    // location would name the library's construct call instead, so the constructor takes it as given.
    static std::shared_ptr<SRHealthProblem> create(SRHealthProblemId id,
        std::shared_ptr<const SRDiagnosticData> diagnosticData = nullptr, QString note = {},
        bool fixProblem = true, std::source_location creator = std::source_location::current());
    SRHealthProblem(SRHealthProblemId id, std::shared_ptr<const SRDiagnosticData> diagnosticData,
        QString note, bool fixProblem, std::source_location creator);

    SRHealthProblemId id() const override { return m_id; }
    const std::shared_ptr<const SRDiagnosticData>& diagnosticData() const override
    {
        return m_diagnosticData;
    }
    const QString& note() const override { return m_note; }
    bool fixProblem() const override { return m_fixProblem; }
    bool fixedProblem() const override { return m_fixedProblem; }
    void setFixedProblem(bool fixed) override { m_fixedProblem = fixed; }
    const QString& location() const override { return m_location; }
    // " * SRHealthProblemId: SRHealthProblemId.x, * Desc: note, * fixProblem: true, ..."
    QString toString() const override;

private:
    SRHealthProblemId m_id;
    std::shared_ptr<const SRDiagnosticData> m_diagnosticData;
    QString m_note;
    bool m_fixProblem;
    bool m_fixedProblem = false;
    QString m_location;
};

} // namespace sonorell
