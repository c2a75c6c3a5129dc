/*
 * Keeps the registered remedies and runs them over the problems of failed check results. resolve
 * walks results and problems in order and passes those marked for fixing to applyRemedies, which
 * tries the remedies with a matching id until one succeeds. The remedies are looked up anew for
 * each problem, so they must be registered before the problems they are meant for are reached.
 */
#include "common/services/asset_integrity/doctor/sr_doctor.h"

#include "common/exception_handling/base_exception.h"
#include "common/exception_handling/exception_handler.h"
#include "common/services/asset_integrity/doctor/remedies/sri_remedy.h"
#include "common/services/asset_integrity/health_check/sri_health_check_type_results.h"
#include "common/utils/text_forms.h"
#include "utils/logger/logger.h"

namespace sonorell {

namespace {

QString printedIds(const QList<SRHealthProblemId>& ids)
{
    return formatList(ids, [](SRHealthProblemId id) { return printedForm(id); });
}

} // namespace

// The remedy is read before it is stored, so it must not be null. Duplicates are not filtered: a
// remedy registered twice runs twice on a problem it can't resolve.
bool SRDoctor::registerRemedy(std::shared_ptr<SRIRemedy> remedy)
{
    if (remedy->healthProblemIds().contains(SRHealthProblemId::unknown)) {
        Logger().error(LogModule::healthCheck,
            QStringLiteral("Can not register remedy \"") + remedy->name()
                + QStringLiteral("\" for healthProblems ") + printedIds(remedy->healthProblemIds())
                + QStringLiteral("!"));
        return false;
    }
    m_remedies.append(remedy);
    Logger().info(LogModule::doctor,
        QStringLiteral("Registered remedy ") + remedy->name() + QStringLiteral(" for healthProblems ")
            + printedIds(remedy->healthProblemIds()) + QStringLiteral("."));
    return true;
}

QCoro::Task<QList<SRRemedyResult>> SRDoctor::resolve(
    std::shared_ptr<const SRIHealthCheckTypeResults> results, std::optional<QString> prefix)
{
    // A prefix of install becomes "[install]: "; without one the log text starts directly with its
    // own leading space.
    const QString logPrefix = prefix ? QStringLiteral("[") + *prefix + QStringLiteral("]: ") : QString();
    QList<SRRemedyResult> remedyResults;
    for (const std::shared_ptr<SRIHealthCheckResult>& result : results->allFailed()) {
        for (const std::shared_ptr<SRIHealthProblem>& problem : result->problems()) {
            // Stands as the answer for a problem not marked for fixing: it is listed as
            // unresolved, with no remedy run and no log line.
            SRRemedyResult outcome { SRRemedyResultStatus::unresolved, problem, {} };
            if (problem->fixProblem()) {
                SRRemedyResult applied = co_await applyRemedies(problem);
                outcome = std::move(applied);
                const QString id = QLatin1Char('"') + asString(problem->id()) + QLatin1Char('"');
                Logger().info(LogModule::doctor,
                    outcome.status == SRRemedyResultStatus::resolved
                        ? logPrefix + QStringLiteral(" Resolved healthProblem with SRHealthProblemId: ") + id
                            + QStringLiteral(".")
                        : logPrefix + QStringLiteral(" Unresolved healthProblem with SRHealthProblemId: ")
                            + id + QStringLiteral("!"));
            }
            remedyResults.append(std::move(outcome));
        }
    }
    co_return remedyResults;
}

QCoro::Task<SRRemedyResult> SRDoctor::applyRemedies(std::shared_ptr<SRIHealthProblem> problem)
{
    // Collected into a local list first, so that having no match can be reported and so that the
    // loop with co_await doesn't iterate over m_remedies, which a registration during a suspension
    // could change.
    QList<std::shared_ptr<SRIRemedy>> matching;
    for (const std::shared_ptr<SRIRemedy>& remedy : m_remedies) {
        if (remedy->healthProblemIds().contains(problem->id())) {
            matching.append(remedy);
        }
    }
    SRRemedyResult outcome { SRRemedyResultStatus::unresolved, problem, {} };
    // The error goes to the handler instead of being thrown from here. The loop below then has
    // nothing to run and the unresolved outcome is returned.
    if (matching.isEmpty()) {
        SRExceptionHandler::instance().reportError(std::make_exception_ptr(
            SRException(QStringLiteral("No matching remedy found for : ") + problem->toString())));
    }
    for (const std::shared_ptr<SRIRemedy>& remedy : matching) {
        SRRemedyResult cured = co_await remedy->cure(problem);
        // Each attempt replaces the one before, so if none resolves the problem the caller gets
        // the answer of the last remedy tried.
        outcome = std::move(cured);
        if (outcome.status == SRRemedyResultStatus::resolved) {
            // Sets the mark on the shared problem object, so everyone holding the same pointer
            // sees it.
            problem->setFixedProblem(true);
            break;
        }
    }
    co_return outcome;
}

} // namespace sonorell
