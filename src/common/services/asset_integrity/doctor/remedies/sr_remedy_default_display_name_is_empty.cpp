/*
 * Accepts a health problem that carries asset variant data, logs the call and hands the same
 * problem back as unresolved with no further results.
 */
#include "common/services/asset_integrity/doctor/remedies/sr_remedy_default_display_name_is_empty.h"

#include "utils/contracts.h"
#include "utils/logger/logger.h"

namespace sonorell {

SRRemedyDefaultDisplayNameIsEmpty::SRRemedyDefaultDisplayNameIsEmpty(
    std::shared_ptr<SRIHealthCheckDataProvider> dataProvider)
    : SRRemedyBase(QStringLiteral("SRRemedyDefaultDisplayNameIsEmpty"),
        { SRHealthProblemId::defaultDisplayNameIsEmpty }, std::move(dataProvider))
{
}

QCoro::Task<SRRemedyResult> SRRemedyDefaultDisplayNameIsEmpty::cure(std::shared_ptr<SRIHealthProblem> problem)
{
    // Missing diagnostic data fails this check as well, since casting a null pointer gives null.
    // The problem itself must not be null.
    Contracts::require(
        dynamic_cast<const SRDiagnosticDataAssetVariant*>(problem->diagnosticData().get()) != nullptr,
        name() + QStringLiteral(": health problem without asset variant"));
    Logger().info(
        LogModule::doctor, QStringLiteral("In ") + name() + QStringLiteral(": not implemented yet..."));
    co_return SRRemedyResult { SRRemedyResultStatus::unresolved, std::move(problem), {} };
}

} // namespace sonorell
