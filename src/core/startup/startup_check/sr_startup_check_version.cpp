/*
 * Compares the running app version with the last valid version named in the online configuration,
 * and lets the user decide when the app is older. doPerformCheck() puts a time limit around
 * check() and turns an exception into a pass, while check() loads the configuration and compares.
 * check() leaves both versions in members, which startUpResolve() hands to the prompt, so
 * resolving belongs after a check that returned false. Being offline, getting no document and
 * finding no required version each count as a pass.
 */
#include "core/startup/startup_check/sr_startup_check_version.h"

#include "common/exception_handling/exception_handler.h"
#include "common/services/environment/i_selected_environment_key_data_provider.h"
#include "common/services/server_config/sr_server_config.h"
#include "common/services/server_config/sr_server_config_loader.h"
#include "common/services/server_config/sr_server_config_provider.h"
#include "common/utils/http/transfer_abort.h"
#include "common/utils/sr_util_version.h"
#include "core/startup/startup_check/i_version_check_prompt.h"
#include "utils/time/timeout_scheduler.h"

#include <exception>
#include <optional>

namespace sonorell {

namespace {

void trace(const QString& text)
{
    Logger().at(SRStartupCheckVersion::kTypeName).level(Level::trace).log(text);
}

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

SRStartupCheckVersion::SRStartupCheckVersion(std::shared_ptr<ISelectedEnvironmentKeyDataProvider> environment,
    std::shared_ptr<ISRSIH> settings, std::shared_ptr<IHttpClient> plainClient,
    std::shared_ptr<IVersionCheckPrompt> prompt, AppVersion appVersion, Connectivity online,
    RetryDelay retryDelay, std::shared_ptr<ITimeoutScheduler> scheduler)
    : m_environment(std::move(environment))
    , m_settings(std::move(settings))
    , m_plainClient(std::move(plainClient))
    , m_prompt(std::move(prompt))
    , m_appVersion(std::move(appVersion))
    , m_online(std::move(online))
    , m_retryDelay(std::move(retryDelay))
    , m_scheduler(std::move(scheduler))
{
}

QCoro::Task<bool> SRStartupCheckVersion::doPerformCheck()
{
    // The limit ends the request under way and every attempt after it; the timer goes with this
    // frame, so a check that answered in time leaves nothing behind.
    const auto abort = std::make_shared<TransferAbort>();
    ITimeoutScheduler& scheduler = m_scheduler ? *m_scheduler : defaultTimeoutScheduler();
    // The handle is never read, but it must stay in a named variable: it holds the timer, which
    // would otherwise end at once. The callback owns a share of the abort object, so the object is
    // still there when the limit of 10 seconds runs out.
    const std::shared_ptr<void> limit = scheduler.schedule(kCheckLimit, [abort] { abort->abort(); });
    std::exception_ptr failure;
    try {
        const bool valid = co_await check(abort);
        co_return valid;
    } catch (...) {
        failure = std::current_exception();
    }
    // Settings missing, a version part that is no integer: not a reason to keep the program
    // from starting.
    SRExceptionHandler::instance().reportError(failure);
    // The caller cannot tell this from a real pass: startupCheck() stores true as well, and the
    // exception goes only to the reporter.
    co_return true;
}

QCoro::Task<bool> SRStartupCheckVersion::check(std::shared_ptr<const TransferAbort> abort)
{
    const bool online = co_await m_online();
    if (!online) {
        // Returns before either version is set, so after a first check made offline
        // currentVersion() and requiredVersion() are both empty.
        co_return true;
    }
    trace(QStringLiteral("Check SR version complies with last valid version."));
    // Set before the configuration is loaded, so currentVersion() is filled even when the loading
    // fails.
    m_currentVersion = m_appVersion();

    auto provider
        = std::make_shared<SRServerConfigProvider>(m_environment->getSelectedEnvironmentKey(), m_settings);
    co_await provider->init();
    // This is the last use of the abort object here, hence the move; the loader carries it on so
    // that the limit can end its transfers.
    SRServerConfigLoader loader(provider, m_plainClient, m_online, m_retryDelay, std::move(abort));
    const std::optional<YAML::Node> document = co_await loader.load();
    if (!document) {
        Logger().error(
            LogModule::general, QStringLiteral("SRServerConfigLoader returned configMap which is null"));
        co_return true;
    }

    SRServerConfig config;
    config.read(*document, m_currentVersion);
    // Kept in the member before the comparison, because startUpResolve() shows it next to the
    // current version.
    m_requiredVersion = config.lastValidVersion;
    // An empty value means the configuration sets no lower bound. Returning here also keeps the
    // empty text away from the comparison below.
    if (m_requiredVersion.isEmpty()) {
        trace(QStringLiteral("check version current:") + m_currentVersion
            + QStringLiteral(" compare with required last valid:") + m_requiredVersion
            + QStringLiteral(" isValid:true"));
        co_return true;
    }
    // Equal versions are valid: "2.3.0" against a required "2.3.0" compares as 0 and passes, while
    // an older app gives a negative number and fails.
    const bool valid = SRUtilVersion::compare(m_currentVersion, m_requiredVersion) >= 0;
    trace(QStringLiteral("current:") + m_currentVersion + QStringLiteral(" required last valid:")
        + m_requiredVersion + QStringLiteral(" isValid:") + boolText(valid));
    co_return valid;
}

// Returns true without a new check when the user goes on, so checkResult() still holds the false
// of the failed one. Otherwise the shutdown is awaited before false is returned.
QCoro::Task<bool> SRStartupCheckVersion::startUpResolve(QObject* context)
{
    const bool goOn = co_await m_prompt->ask(context, m_currentVersion, m_requiredVersion);
    if (goOn) {
        co_return true;
    }
    Logger().info(LogModule::startup, QStringLiteral("User close app on version check"));
    co_await Util::shutDown();
    co_return false;
}

} // namespace sonorell
