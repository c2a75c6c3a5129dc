/*
 * Collects the results of one run in the order they are added and derives the overall verdict from
 * their states. The failure queries and the texts go through the stored list on each call, so a
 * state changed after add() is taken into account.
 */
#include "common/services/asset_integrity/health_check/sr_health_check_results.h"

namespace sonorell {

void SRHealthCheckResults::add(std::shared_ptr<SRIHealthCheckResult> result)
{
    // Has to come before the move, which leaves the pointer null.
    result->verifyDataConsistency();
    m_results.append(std::move(result));
}

bool SRHealthCheckResults::anyFailed() const
{
    return !allFailed().isEmpty();
}

QList<std::shared_ptr<SRIHealthCheckResult>> SRHealthCheckResults::allFailed() const
{
    QList<std::shared_ptr<SRIHealthCheckResult>> failed;
    for (const std::shared_ptr<SRIHealthCheckResult>& result : m_results) {
        if (countsAsFailed(result->state())) {
            failed.append(result);
        }
    }
    return failed;
}

bool SRHealthCheckResults::logAndGetOverallResult() const
{
    for (const std::shared_ptr<SRIHealthCheckResult>& result : m_results) {
        result->logStatus();
    }
    return !anyFailed();
}

QString SRHealthCheckResults::toString() const
{
    QString text = QStringLiteral("\n");
    int number = 0;
    for (const std::shared_ptr<SRIHealthCheckResult>& result : m_results) {
        if (result->state() == SRIHealthCheckResultState::passed) {
            continue;
        }
        // The number counts printed results, not list positions: for passed, failed,
        // passedWithWarning the failed one is #1 and the warning #2.
        text += QStringLiteral("-----\nResult #") + QString::number(++number) + QStringLiteral("\n")
            + result->toString();
    }
    return text + QStringLiteral("----- End results -----\n");
}

} // namespace sonorell
