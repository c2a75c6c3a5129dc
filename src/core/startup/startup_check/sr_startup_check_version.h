#pragma once

#include "common/data_providers/build_info_provider/build_info_provider.h"
#include "common/utils/retry_handler.h"
#include "core/startup/startup_check/sr_startup_check.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace sonorell {

class IHttpClient;
class ISelectedEnvironmentKeyDataProvider;
class ISRSIH;
class ITimeoutScheduler;
class IVersionCheckPrompt;
class TransferAbort;

// Whether this app version may still be used with the back end, by the online configuration of
// the selected environment. Whatever keeps the check from an answer lets the program start.
class SRStartupCheckVersion : public SRStartupCheck {
public:
    static constexpr const char* kTypeName = "SRStartupCheckVersion";
    // The splash page waits for the check: a content host that takes the request and never answers
    // must not hold it for three idle limits of the client. After this the check gives up as on
    // a network error.
    static constexpr std::chrono::milliseconds kCheckLimit { 10'000 };

    using Connectivity = std::function<QCoro::Task<bool>()>;
    using AppVersion = std::function<QString()>;

    SRStartupCheckVersion(std::shared_ptr<ISelectedEnvironmentKeyDataProvider> environment,
        std::shared_ptr<ISRSIH> settings, std::shared_ptr<IHttpClient> plainClient,
        std::shared_ptr<IVersionCheckPrompt> prompt, AppVersion appVersion = &BuildInfoProvider::appVersion,
        Connectivity online = Util::hasInternetConnection, RetryDelay retryDelay = timerDelay,
        std::shared_ptr<ITimeoutScheduler> scheduler = {});

    QCoro::Task<bool> doPerformCheck() override;
    // Shows the dialog; closing it without going on shuts the program down.
    QCoro::Task<bool> startUpResolve(QObject* context) override;

    const QString& currentVersion() const { return m_currentVersion; }
    const QString& requiredVersion() const { return m_requiredVersion; }

private:
    QCoro::Task<bool> check(std::shared_ptr<const TransferAbort> abort);

    std::shared_ptr<ISelectedEnvironmentKeyDataProvider> m_environment;
    std::shared_ptr<ISRSIH> m_settings;
    std::shared_ptr<IHttpClient> m_plainClient;
    std::shared_ptr<IVersionCheckPrompt> m_prompt;
    AppVersion m_appVersion;
    Connectivity m_online;
    RetryDelay m_retryDelay;
    // Where the limit runs out; real time when none is given.
    std::shared_ptr<ITimeoutScheduler> m_scheduler;
    QString m_currentVersion;
    QString m_requiredVersion;
};

} // namespace sonorell
