#pragma once

#include "common/services/asset_integrity/doctor/sr_remedy_result.h"
#include "common/services/asset_integrity/sri_asset_integrity_service.h"

#include <QList>

#include <memory>

namespace sonorell {

class SRIHealthCheckTypeResults;

// The states counted over every check result of a call; `passed` and `unknown` are not counted.
struct SRAssetIntegrityServiceResultStats {
    int failed = 0;
    int passedWithWarning = 0;
    int exceptionOccuredButCheckPassed = 0;
    int exceptionOccuredAndCheckFailed = 0;
};

class SRAssetIntegrityServiceResult : public SRIAssetIntegrityServiceResult {
public:
    void addCheckResults(std::shared_ptr<const SRIHealthCheckTypeResults> results);
    void addRemedyResults(const QList<SRRemedyResult>& results);

    const SRAssetIntegrityServiceResultStats& stats() const { return m_stats; }
    const QList<std::shared_ptr<const SRIHealthCheckTypeResults>>& checkResults() const
    {
        return m_checkResults;
    }
    const QList<SRRemedyResult>& remedyResults() const { return m_remedyResults; }

    // Recounts the statistics. Failed when a check threw and failed, or when a check failed and
    // some remedy result is unresolved; warnings and exceptions of passed checks never fail it.
    SRIHealthCheckResultState getResult() override;
    QStringList getDeletedAliases() const override;
    QString getShortString() const override;

private:
    SRAssetIntegrityServiceResultStats m_stats;
    // One per manager run, in run order.
    QList<std::shared_ptr<const SRIHealthCheckTypeResults>> m_checkResults;
    // Those of every doctor run, in run order.
    QList<SRRemedyResult> m_remedyResults;
};

} // namespace sonorell
