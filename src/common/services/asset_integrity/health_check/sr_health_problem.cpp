/*
 * Holds one finding of a check with its diagnostic data, a note, two flags about its cure and the
 * place in the code where it was made. create() hands its caller's location to the constructor,
 * which formats it once, and toString() joins the fields into one line.
 */
#include "common/services/asset_integrity/health_check/sr_health_problem.h"

#include "common/utils/text_forms.h"
#include "utils/invocation_location/invocation_location.h"

namespace sonorell {

SRHealthProblem::SRHealthProblem(SRHealthProblemId id, std::shared_ptr<const SRDiagnosticData> diagnosticData,
    QString note, bool fixProblem, std::source_location creator)
    : m_id(id)
    , m_diagnosticData(std::move(diagnosticData))
    , m_note(std::move(note))
    , m_fixProblem(fixProblem)
    , m_location(InvocationLocationMixin::formatLocation(creator))
{
}

std::shared_ptr<SRHealthProblem> SRHealthProblem::create(SRHealthProblemId id,
    std::shared_ptr<const SRDiagnosticData> diagnosticData, QString note, bool fixProblem,
    std::source_location creator)
{
    return std::make_shared<SRHealthProblem>(
        id, std::move(diagnosticData), std::move(note), fixProblem, creator);
}

QString SRHealthProblem::toString() const
{
    // SRHealthCheckResult::toString() splits this text at " * ", so the mark before each field has
    // to stay. Absent diagnostic data prints as "null".
    return QStringLiteral(" * SRHealthProblemId: ") + printedForm(m_id) + QStringLiteral(", * Desc: ")
        + m_note + QStringLiteral(", * fixProblem: ") + textForm(QVariant(m_fixProblem))
        + QStringLiteral(", * fixedProblem: ") + textForm(QVariant(m_fixedProblem))
        + QStringLiteral(", * diagnosticData: ")
        + (m_diagnosticData ? m_diagnosticData->toString() : QStringLiteral("null"))
        + QStringLiteral(", * location: ") + m_location;
}

} // namespace sonorell
