/*
 * Gathers the check results and remedy results of one service call and turns them into a single
 * verdict. The service adds to both lists run by run; getResult() recounts the states into the
 * statistics, which getShortString() then prints. Checks are not run again after a cure, so a
 * cured check still counts as failed and only the remedy statuses can offset it.
 */
#include "common/services/asset_integrity/sr_asset_integrity_service_result.h"

#include "common/services/asset_integrity/health_check/sri_health_check_type_results.h"

#include <algorithm>

namespace sonorell {

void SRAssetIntegrityServiceResult::addCheckResults(std::shared_ptr<const SRIHealthCheckTypeResults> results)
{
    m_checkResults.append(std::move(results));
}

void SRAssetIntegrityServiceResult::addRemedyResults(const QList<SRRemedyResult>& results)
{
    m_remedyResults.append(results);
}

SRIHealthCheckResultState SRAssetIntegrityServiceResult::getResult()
{
    // Starts from zero because the service asks for the verdict after each type; otherwise earlier
    // runs would be counted twice.
    m_stats = {};
    for (const std::shared_ptr<const SRIHealthCheckTypeResults>& run : m_checkResults) {
        for (const std::shared_ptr<SRIHealthCheckResult>& result : run->results()) {
            switch (result->state()) {
            case SRIHealthCheckResultState::failed:
                ++m_stats.failed;
                break;
            case SRIHealthCheckResultState::passedWithWarning:
                ++m_stats.passedWithWarning;
                break;
            case SRIHealthCheckResultState::exceptionOccuredButCheckPassed:
                ++m_stats.exceptionOccuredButCheckPassed;
                break;
            case SRIHealthCheckResultState::exceptionOccuredAndCheckFailed:
                ++m_stats.exceptionOccuredAndCheckFailed;
                break;
            case SRIHealthCheckResultState::passed:
            case SRIHealthCheckResultState::unknown:
                break;
            }
        }
    }
    // Covers the remedies of all runs so far, and is true for an empty list.
    const bool allResolved = std::all_of(m_remedyResults.cbegin(), m_remedyResults.cend(),
        [](const SRRemedyResult& remedy) { return remedy.status == SRRemedyResultStatus::resolved; });
    // With failed = 2 and remedies resolved and unresolved the verdict is failed; with both
    // resolved it is passed. One exceptionOccuredAndCheckFailed gives failed even if each remedy
    // is resolved.
    if (m_stats.exceptionOccuredAndCheckFailed > 0 || (m_stats.failed > 0 && !allResolved)) {
        return SRIHealthCheckResultState::failed;
    }
    return SRIHealthCheckResultState::passed;
}

QStringList SRAssetIntegrityServiceResult::getDeletedAliases() const
{
    QStringList deleted;
    for (const SRRemedyResult& remedy : m_remedyResults) {
        deleted << remedy.deletedAliases;
    }
    return deleted;
}

QString SRAssetIntegrityServiceResult::getShortString() const
{
    return QStringLiteral("F:%1, PwW:%2, ExOk:%3, ExF:%4")
        .arg(m_stats.failed)
        .arg(m_stats.passedWithWarning)
        .arg(m_stats.exceptionOccuredButCheckPassed)
        .arg(m_stats.exceptionOccuredAndCheckFailed);
}

} // namespace sonorell
