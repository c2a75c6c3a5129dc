/*
 * Makes the successor states of an update run and the text that describes them. The phase goes
 * into the creation line, the log and toString, and the error and disk space states append their
 * own details to the common text.
 */
#include "common/blocs/update_orchestration/update_orchestration_state.h"

#include "common/exception_handling/base_exception.h"
#include "common/utils/logging/database_dumper.h"
#include "utils/logger/logger.h"

namespace sonorell {

// Keeps nothing of the current object: called on an error or disk space state, it still returns a
// plain one, without the error or the sizes.
std::shared_ptr<const UpdateOrchestrationState> UpdateOrchestrationState::copyWith(
    UpdateOrchestrationPhase phase, std::source_location creator) const
{
    if (phase == UpdateOrchestrationPhase::checkingPlan || phase == UpdateOrchestrationPhase::completed) {
        LogData::logDatabaseStats();
    }
    Logger().info(LogModule::updateOrchestrator,
        QStringLiteral("UpdateOrchestrationState. Phase: ") + sonorell::toString(phase));
    return std::make_shared<const UpdateOrchestrationState>(phase, creator);
}

std::optional<QString> UpdateOrchestrationState::getFormattedInvocationLocationLine() const
{
    std::optional<QString> line = UpdateOrchestrationBaseState::getFormattedInvocationLocationLine();
    if (line.has_value()) {
        // The last match is used, so earlier text with the same words is left alone: "A, InvLoc B"
        // becomes "A, Phase:UpdateOrchestrationPhase.download, InvLoc B". Without the marker the
        // line stays unchanged.
        const qsizetype at = line->lastIndexOf(QStringLiteral(", InvLoc"));
        if (at >= 0) {
            line->insert(at, QStringLiteral(", Phase:") + sonorell::toString(m_phase));
        }
    }
    return line;
}

QString UpdateOrchestrationState::toString() const
{
    return typeName() + QStringLiteral("(") + sonorell::toString(m_phase) + QLatin1Char(')');
}

// m_stack takes a copy because the body afterwards moves the parameter into setError.
UpdateOrchestrationErrorState::UpdateOrchestrationErrorState(
    std::exception_ptr error, std::optional<QString> stack, std::source_location creator)
    : UpdateOrchestrationState(kTypeName, UpdateOrchestrationPhase::completed, creator)
    , m_stack(stack)
{
    setError(std::move(error), std::move(stack));
}

QString UpdateOrchestrationErrorState::toString() const
{
    return UpdateOrchestrationState::toString() + QStringLiteral(" error: ") + errorText(error);
}

QString UpdateOrchestrationInsufficientSpaceState::toString() const
{
    return UpdateOrchestrationState::toString() + QStringLiteral(" required MB: ")
        + QString::number(m_diskSpaceInfo.requiredMB) + QStringLiteral(", available MB: ")
        + QString::number(m_diskSpaceInfo.availableMB);
}

} // namespace sonorell
