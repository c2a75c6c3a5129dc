/*
 * Runs health checks through the manager, has the doctor cure what failed and gathers both
 * outcomes in one result object. Each run passes through the same steps: check, add the check
 * results, then cure(), which adds the remedy results. performHealthCheck() repeats this per type
 * and asks for the verdict after each, while runDbIntegrityCheck() does it once and reports what
 * did not pass.
 */
#include "common/services/asset_integrity/sr_asset_integrity_service.h"

#include "common/exception_handling/base_exception.h"
#include "common/exception_handling/exception_handler.h"
#include "common/services/asset_integrity/doctor/sri_doctor.h"
#include "common/services/asset_integrity/health_check/sr_asset_install_health_check_input.h"
#include "common/services/asset_integrity/health_check/sri_health_check_manager.h"
#include "common/services/asset_integrity/health_check/sri_health_check_type_results.h"
#include "common/services/asset_integrity/sr_asset_integrity_service_result.h"
#include "utils/service_locator/service_locator.h"

namespace sonorell {

SRAssetIntegrityService::SRAssetIntegrityService()
    : m_manager(ServiceLocator::instance().get<SRIHealthCheckManager>())
    , m_doctor(ServiceLocator::instance().get<SRIDoctor>())
{
}

std::shared_ptr<SRAssetIntegrityService> SRAssetIntegrityService::create()
{
    auto service = std::make_shared<SRAssetIntegrityService>();
    ServiceLocator::instance().registerSingleton<SRIAssetIntegrityService>(service);
    return service;
}

QCoro::Task<std::shared_ptr<SRIAssetIntegrityServiceResult>> SRAssetIntegrityService::performHealthCheck(
    std::shared_ptr<const AssetVariant> assetVariant, QList<SRIHealthCheckType> checkTypes,
    InstallData installData)
{
    auto result = std::make_shared<SRAssetIntegrityServiceResult>();
    for (const SRIHealthCheckType checkType : checkTypes) {
        // Each type gets an input of its own. installData and assetVariant are passed without a
        // move because the next round needs them again.
        std::shared_ptr<const SRIHealthCheckTypeResults> results = co_await m_manager->check(
            std::make_shared<SRAssetInstallHealthCheckInput>(checkType, installData, assetVariant));
        result->addCheckResults(results);
        // The reference stays valid while cure() is suspended because this coroutine's frame owns
        // the result until then.
        co_await cure(results, *result);
        // The verdict covers everything gathered so far, not this type alone. A failed check whose
        // remedies are all resolved lets the loop go on; a check that threw and failed ends it
        // whatever the doctor did.
        if (result->getResult() == SRIHealthCheckResultState::failed) {
            break;
        }
    }
    co_return result;
}

QCoro::Task<std::shared_ptr<SRIAssetIntegrityServiceResult>> SRAssetIntegrityService::runDbIntegrityCheck()
{
    auto result = std::make_shared<SRAssetIntegrityServiceResult>();
    std::shared_ptr<const SRIHealthCheckTypeResults> results = co_await m_manager->check(
        std::make_shared<SRHealthCheckInput>(SRIHealthCheckType::databaseIntegrityCheck));
    result->addCheckResults(results);
    co_await cure(results, *result);
    // After the cures, so that the problem texts show which problems were fixed.
    for (const std::shared_ptr<SRIHealthCheckResult>& checkResult : results->results()) {
        // Warnings are reported here too, even when the run had no failure and cure() did nothing.
        if (checkResult->state() != SRIHealthCheckResultState::passed) {
            report(*checkResult);
        }
    }
    // getResult() has not been called on this path, so getShortString() shows zeros until the
    // caller asks for the verdict.
    co_return result;
}

QCoro::Task<void> SRAssetIntegrityService::cure(
    std::shared_ptr<const SRIHealthCheckTypeResults> results, SRAssetIntegrityServiceResult& into)
{
    // A run with nothing worse than warnings ends here, neither logged nor given to the doctor.
    if (!results->anyFailed()) {
        co_return;
    }
    // Called for its logging alone; the return value is known to be false at this point. Warnings
    // in a run with failures are logged as well.
    results->logAndGetOverallResult();
    const QList<SRRemedyResult> remedies = co_await m_doctor->resolve(results);
    into.addRemedyResults(remedies);
}

void SRAssetIntegrityService::report(const SRIHealthCheckResult& result)
{
    // Becomes the text of the reported exception, while the full result goes into the message. A
    // result from a thrown check may have no problems, which leaves just this heading.
    QString problems = QStringLiteral("Problem(s):\n");
    for (const std::shared_ptr<SRIHealthProblem>& problem : result.problems()) {
        problems += QStringLiteral(" - ") + asString(problem->id()) + QStringLiteral("\n");
    }
    QString message = QStringLiteral("Health check failed. Result: ") + asString(result.state());
    const bool exceptionState = result.state() == SRIHealthCheckResultState::exceptionOccuredButCheckPassed
        || result.state() == SRIHealthCheckResultState::exceptionOccuredAndCheckFailed;
    std::optional<QString> stack;
    if (exceptionState && result.exception() && result.stackTrace()) {
        message += QStringLiteral(" Exception thrown\n") + result.toString();
        stack = result.stackTrace();
    } else {
        message += result.toString();
    }
    SRExceptionHandler::instance().reportError(
        std::make_exception_ptr(SRException(problems)), message, stack);
}

} // namespace sonorell
