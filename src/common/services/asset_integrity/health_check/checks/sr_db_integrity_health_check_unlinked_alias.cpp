/*
 * Reports aliases without a variant, either as a check of its own or as one step of another.
 * check() only supplies the result object; the static function does the work, and
 * SRDBIntegrityCheckAliasAssetVariant calls it too, so a change to it affects both checks.
 */
#include "common/services/asset_integrity/health_check/checks/sr_db_integrity_health_check_unlinked_alias.h"

#include "common/services/asset_integrity/health_check/sr_diagnostic_data.h"
#include "common/services/asset_integrity/health_check/sr_health_check_result.h"
#include "common/services/asset_integrity/health_check/sr_health_problem.h"

namespace sonorell {

SRDBIntegrityHealthCheckUnlinkedAlias::SRDBIntegrityHealthCheckUnlinkedAlias(
    std::shared_ptr<SRIHealthCheckDataProvider> dataProvider)
    : SRHealthCheckBase(SRIHealthCheckType::databaseIntegrityCheck, QStringLiteral("Checks"),
        { HealthCheckEntityType::alias }, dataProvider,
        HealthCheckInstanceType::dbIntegrityCheckUnlinkedAlias)
    , m_helper(dataProvider)
{
}

QCoro::Task<std::shared_ptr<SRIHealthCheckResult>> SRDBIntegrityHealthCheckUnlinkedAlias::check(
    std::shared_ptr<const SRHealthCheckInput> input)
{
    auto result = std::make_shared<SRHealthCheckResult>(shared_from_this(), std::move(input));
    // Nothing is awaited here; the co_return below is what makes this function a coroutine.
    checkUnlinkedAliases(m_helper, *result);
    co_return result;
}

void SRDBIntegrityHealthCheckUnlinkedAlias::checkUnlinkedAliases(
    HealthCheckHelper& helper, SRIHealthCheckResult& result)
{
    // Not const, so that the list can be moved into the diagnostic data.
    std::vector<Alias> unlinked = helper.getUnlinkedAliases();
    if (!unlinked.empty()) {
        result.failed(SRHealthProblem::create(SRHealthProblemId::unlinkedAlias,
            std::make_shared<SRDiagnosticDataAliasList>(std::move(unlinked))));
    }
}

} // namespace sonorell
