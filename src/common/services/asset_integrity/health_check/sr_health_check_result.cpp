/*
 * Records the outcome of one check on one input: a state, the problems found and, for a check that
 * threw, the exception with its stack trace. A result starts as passed and is changed through
 * failed() and passed(), or it is built by fromException(). SRHealthCheckResults::add() calls
 * verifyDataConsistency() before it keeps a result; logStatus() and toString() then turn the same
 * fields into text.
 */
#include "common/services/asset_integrity/health_check/sr_health_check_result.h"

#include "common/services/asset_integrity/health_check/sr_health_check_base.h"
#include "common/services/asset_integrity/health_check/sr_health_check_input.h"
#include "common/utils/text_forms.h"
#include "utils/contracts.h"
#include "utils/logger/logger.h"

namespace sonorell {

namespace {

bool isExceptionState(SRIHealthCheckResultState state)
{
    return state == SRIHealthCheckResultState::exceptionOccuredButCheckPassed
        || state == SRIHealthCheckResultState::exceptionOccuredAndCheckFailed;
}

} // namespace

SRHealthCheckResult::SRHealthCheckResult(
    std::shared_ptr<const SRHealthCheckBase> check, std::shared_ptr<const SRHealthCheckInput> input)
    : m_check(std::move(check))
    , m_input(std::move(input))
{
}

std::shared_ptr<SRHealthCheckResult> SRHealthCheckResult::fromException(
    std::shared_ptr<const SRHealthCheckBase> check, std::shared_ptr<const SRHealthCheckInput> input,
    std::exception_ptr exception, QString stackTrace)
{
    // The exception and the stack trace are set together because verifyDataConsistency() demands
    // both for this state. No problem is added, so logStatus() prints nothing for such a result.
    auto result = std::make_shared<SRHealthCheckResult>(std::move(check), std::move(input));
    result->m_exception = std::move(exception);
    result->m_stackTrace = std::move(stackTrace);
    result->m_state = SRIHealthCheckResultState::exceptionOccuredAndCheckFailed;
    return result;
}

void SRHealthCheckResult::failed(
    std::shared_ptr<SRIHealthProblem> problem, SRIHealthCheckResultState resultState)
{
    // The last call decides the state while the problems add up: failed(a) followed by failed(b,
    // passedWithWarning) leaves two problems and the state passedWithWarning, which
    // countsAsFailed() does not count.
    m_state = resultState;
    m_problems.append(std::move(problem));
}

void SRHealthCheckResult::verifyDataConsistency() const
{
    const QString checkName = asString(m_check->instanceType());
    // passed() changes the state but keeps earlier problems, so a result set back to passed skips
    // these tests of ids and locations.
    if (m_state != SRIHealthCheckResultState::passed) {
        for (const std::shared_ptr<SRIHealthProblem>& problem : m_problems) {
            Contracts::require(problem->id() != SRHealthProblemId::unknown,
                QStringLiteral("Health problem without id in ") + checkName);
            Contracts::require(!problem->location().isEmpty(),
                QStringLiteral("Health problem without location in ") + checkName);
        }
    }
    if (isExceptionState(m_state)) {
        Contracts::require(static_cast<bool>(m_exception),
            QStringLiteral("Exception state without exception in ") + checkName);
        // Only the presence of the trace is tested, so an empty string is accepted.
        Contracts::require(
            m_stackTrace.has_value(), QStringLiteral("Exception state without stack trace in ") + checkName);
    }
}

void SRHealthCheckResult::logStatus() const
{
    if (m_state == SRIHealthCheckResultState::passed || m_problems.isEmpty()) {
        return;
    }
    Logger().info(LogModule::healthCheck, QStringLiteral("  --- HealthProblems ---"));
    for (const std::shared_ptr<SRIHealthProblem>& problem : m_problems) {
        Logger().info(LogModule::healthCheck, QStringLiteral("  * HEALTH PROBLEM"));
        Logger().info(LogModule::healthCheck, QStringLiteral("    - Problem ID: ") + asString(problem->id()));
        if (problem->diagnosticData()) {
            Logger().info(LogModule::healthCheck,
                QStringLiteral("    - Diagnostic Data: ") + problem->diagnosticData()->toString());
        }
        Logger().info(LogModule::healthCheck, QStringLiteral("    - Note: ") + problem->note());
    }
}

QString SRHealthCheckResult::toString() const
{
    QString text;
    for (const std::shared_ptr<SRIHealthProblem>& problem : m_problems) {
        // Breaks the one-line problem text into a line per field: in ", * Desc: x" the comma stays
        // and " * Desc: x" moves to the next line. A note that itself contains " * " is split in
        // the same way.
        text += problem->toString().replace(QStringLiteral(" * "), QStringLiteral("\n * "))
            + QStringLiteral(" \n");
    }
    return text + QStringLiteral(" - State              : ") + printedForm(m_state)
        + QStringLiteral("\n - Exception occurred : ") + textForm(QVariant(isExceptionState(m_state)))
        + QStringLiteral("\n - Input              : ") + m_input->toString()
        + QStringLiteral("\n - Check              : \n") + m_check->toString() + QStringLiteral("\n");
}

} // namespace sonorell
