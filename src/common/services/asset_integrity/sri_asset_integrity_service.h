#pragma once

#include "common/models/asset_variant/asset_variant.h"
#include "common/services/asset_integrity/health_check/sri_health_check_type.h"
#include "common/services/content_install_service/install_data.h"
#include "common/utils/enum_support.h"

#include <QList>

#include <QString>
#include <QStringList>

#include <memory>

#include <qcoro/qcorotask.h>

namespace sonorell {

// The verdict of a health check; the text of each value is its name.
enum class SRIHealthCheckResultState {
    passed,
    passedWithWarning,
    failed,
    exceptionOccuredButCheckPassed,
    exceptionOccuredAndCheckFailed,
    unknown
};
SR_ENUM_NAMES(SRIHealthCheckResultState, passed, passedWithWarning, failed, exceptionOccuredButCheckPassed,
    exceptionOccuredAndCheckFailed, unknown)
inline QString asString(SRIHealthCheckResultState state)
{
    return enumValueName(state);
}
// `failed` and `exceptionOccuredAndCheckFailed` count as failed, every other state does not.
inline bool countsAsFailed(SRIHealthCheckResultState state)
{
    return state == SRIHealthCheckResultState::failed
        || state == SRIHealthCheckResultState::exceptionOccuredAndCheckFailed;
}

// What one run of health checks with their cures found.
class SRIAssetIntegrityServiceResult {
public:
    virtual ~SRIAssetIntegrityServiceResult() = default;

    // `passed` or `failed`.
    virtual SRIHealthCheckResultState getResult() = 0;
    // The alias production codes the cures deleted, in order, duplicates kept.
    virtual QStringList getDeletedAliases() const = 0;
    // "F:<n>, PwW:<n>, ExOk:<n>, ExF:<n>" from the counts of the last getResult().
    virtual QString getShortString() const = 0;
};

// Runs the health checks together with their cures.
class SRIAssetIntegrityService {
public:
    static constexpr const char* kTypeName = "SRIAssetIntegrityService";

    virtual ~SRIAssetIntegrityService() = default;

    // One manager run per requested type, in order, each followed by the cures of its failed results.
    virtual QCoro::Task<std::shared_ptr<SRIAssetIntegrityServiceResult>> performHealthCheck(
        std::shared_ptr<const AssetVariant> assetVariant, QList<SRIHealthCheckType> checkTypes,
        InstallData installData)
        = 0;

    // All database checks, cures for the failed ones, and a report of every result not passed.
    virtual QCoro::Task<std::shared_ptr<SRIAssetIntegrityServiceResult>> runDbIntegrityCheck() = 0;
};

} // namespace sonorell
