/*
 * Keeps the registered checks and runs those that fit an input, one after the other. check() takes
 * the run lock, lets select() pick by check type and, for an install input, by the kind of the
 * variant, and then awaits each check in registration order. An error thrown by a check becomes a
 * result like any other, so the checks after it still run. The alias cache shared by all helpers
 * is emptied around the loop, which ties its content to a single run.
 */
#include "common/services/asset_integrity/health_check/sr_health_check_manager.h"

#include "common/exception_handling/base_exception.h"
#include "common/services/asset_integrity/health_check/health_check_helper.h"
#include "common/services/asset_integrity/health_check/sr_asset_install_health_check_input.h"
#include "common/services/asset_integrity/health_check/sr_health_check_base.h"
#include "common/services/asset_integrity/health_check/sr_health_check_result.h"
#include "common/services/asset_integrity/health_check/sr_health_check_results.h"
#include "common/utils/util.h"
#include "utils/contracts.h"
#include "utils/logger/logger.h"

#include <QScopeGuard>

namespace sonorell {

namespace {

// The entity of the same name as the kind; none for a kind without one.
std::optional<HealthCheckEntityType> entityOf(AssetVariantType kind)
{
    switch (kind) {
    case AssetVariantType::global:
        return HealthCheckEntityType::global;
    case AssetVariantType::music:
        return HealthCheckEntityType::music;
    case AssetVariantType::local:
        return HealthCheckEntityType::local;
    case AssetVariantType::sound:
        return HealthCheckEntityType::sound;
    case AssetVariantType::preset:
        return HealthCheckEntityType::preset;
    case AssetVariantType::skin:
        return HealthCheckEntityType::skin;
    case AssetVariantType::srmap:
        return HealthCheckEntityType::srmap;
    case AssetVariantType::universe:
        return HealthCheckEntityType::universe;
    case AssetVariantType::srconfig:
        return HealthCheckEntityType::srconfig;
    default:
        return std::nullopt;
    }
}

// Decides by the kind of the variant being installed. A check that lists music and sound applies
// to a music variant but not to a skin.
bool appliesTo(const SRHealthCheckBase& check, AssetVariantType kind)
{
    const QList<HealthCheckEntityType>& entities = check.supportedEntities();
    // A meta variant fits a check that lists at least one of the three entities: one for music and
    // srmap is taken, one for music and sound is not.
    if (kind == AssetVariantType::meta) {
        return entities.contains(HealthCheckEntityType::srconfig)
            || entities.contains(HealthCheckEntityType::universe)
            || entities.contains(HealthCheckEntityType::srmap);
    }
    const std::optional<HealthCheckEntityType> entity = entityOf(kind);
    // select() runs outside the try block in check(), so this error ends the whole run and reaches
    // the caller instead of becoming a failed result.
    if (!entity) {
        throw SRException(QStringLiteral("Given assetVariantType \"") + enumValueName(kind)
            + QStringLiteral("\" not supported!"));
    }
    return entities.contains(*entity);
}

} // namespace

bool SRHealthCheckManager::registerCheck(std::shared_ptr<SRHealthCheckBase> check)
{
    // Compared by instance type, not by pointer: a second object of the same check counts as a
    // duplicate.
    const bool duplicate = std::any_of(
        m_checks.cbegin(), m_checks.cend(), [&](const std::shared_ptr<SRHealthCheckBase>& registered) {
            return registered->instanceType() == check->instanceType();
        });
    if (check->checkType() == SRIHealthCheckType::unknown || duplicate) {
        throw SRException(QStringLiteral("Failed to install health check. ") + check->toString());
    }
    m_checks.append(check);
    Logger().info(LogModule::healthCheck,
        QStringLiteral("Registered healthCheck: ") + printedForm(check->instanceType())
            + QStringLiteral(" (Type: ") + asString(check->checkType()) + QLatin1Char(')'));
    // A refusal is reported by the exception above, so true is the only value returned.
    return true;
}

QList<std::shared_ptr<SRHealthCheckBase>> SRHealthCheckManager::select(const SRHealthCheckInput& input) const
{
    // Null for a plain input, which then selects by check type alone.
    const auto* install = dynamic_cast<const SRAssetInstallHealthCheckInput*>(&input);
    QList<std::shared_ptr<SRHealthCheckBase>> selected;
    for (const std::shared_ptr<SRHealthCheckBase>& check : m_checks) {
        if (check->checkType() != input.checkType()) {
            continue;
        }
        // Asked only after the check type has matched, so an unsupported kind throws only if some
        // check of the requested type is registered.
        if (install != nullptr && !appliesTo(*check, install->assetVariant()->getAssetVariantType())) {
            continue;
        }
        selected.append(check);
    }
    return selected;
}

QCoro::Task<std::shared_ptr<SRIHealthCheckTypeResults>> SRHealthCheckManager::check(
    std::shared_ptr<const SRHealthCheckInput> input)
{
    // The guard lives in the coroutine frame and is held across every co_await until the run ends.
    // Without it, a second run on this manager could start while a check is suspended and clear
    // the alias cache under the first.
    const AsyncMutex::Guard guard = co_await m_runLock.lock();
    Logger().info(LogModule::healthCheck, QStringLiteral("----------------------"));
    Logger().info(LogModule::healthCheck, QStringLiteral("Health check started: ") + input->getInfo());

    auto results = std::make_shared<SRHealthCheckResults>();
    // The list holds its own shared pointers, so a check registered while the run is suspended
    // does not disturb the loop and takes part from the next run on.
    const QList<std::shared_ptr<SRHealthCheckBase>> selected = select(*input);
    if (!selected.isEmpty()) {
        // Needed before the loop as well, because a getAllAliases() call made outside a run may
        // have filled the cache since the last one.
        HealthCheckHelper::clearCache();
        // Also when the loop ends by an error: the next run must not see this run's aliases.
        const auto clearAfterRun = qScopeGuard([] { HealthCheckHelper::clearCache(); });
        for (const std::shared_ptr<SRHealthCheckBase>& check : selected) {
            Logger().info(LogModule::healthCheck,
                QStringLiteral("Running check : ") + printedForm(check->instanceType()));
            std::shared_ptr<SRIHealthCheckResult> result;
            std::exception_ptr error;
            try {
                std::shared_ptr<SRIHealthCheckResult> completed = co_await check->check(input);
                result = std::move(completed);
            } catch (...) {
                // Every exception type is caught here, not only SRException. It is stored and
                // turned into a result after the handler, which names the check and the input it
                // failed on.
                error = std::current_exception();
            }
            if (error) {
                result = SRHealthCheckResult::fromException(check, input, error, Util::currentStackText());
            } else {
                // A check has to return a result object, as it is used here without a null test,
                // and has to have settled on a state by the time it returns.
                Contracts::require(result->state() != SRIHealthCheckResultState::unknown,
                    QStringLiteral("Health check ended in state unknown: ")
                        + printedForm(check->instanceType()));
            }
            results->add(result);
        }
    }

    // If no check matched, the loop was skipped and the caller still gets a results object, to
    // which nothing was added, rather than null.
    if (results->anyFailed()) {
        Logger().warning(LogModule::healthCheck, QStringLiteral("Health check done. Detected issues."));
    } else {
        Logger().info(LogModule::healthCheck, QStringLiteral("Health check done. All good."));
    }
    co_return results;
}

} // namespace sonorell
