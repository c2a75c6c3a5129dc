#pragma once

#include "common/utils/retry_handler.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>
#include <yaml-cpp/yaml.h>

namespace sonorell {

class IHttpClient;
class SRServerConfigProvider;
class TransferAbort;

// Fetches the online configuration with the plain client (no interceptors, no token) and parses
// it. Every failure is reported and gives nothing: the configuration is never worth a broken
// start.
class SRServerConfigLoader {
public:
    static constexpr const char* kTypeName = "SRServerConfigLoader";
    // The file is a few lines; anything far larger is not ours.
    static constexpr qint64 kBodyLimit = 256 * 1024;

    using Connectivity = std::function<QCoro::Task<bool>()>;

    // Once `abort` fires, the request under way ends and no further attempt is made: the caller
    // has stopped waiting.
    SRServerConfigLoader(std::shared_ptr<SRServerConfigProvider> dataProvider,
        std::shared_ptr<IHttpClient> client, Connectivity online = Util::hasInternetConnection,
        RetryDelay retryDelay = timerDelay, std::shared_ptr<const TransferAbort> abort = {});

    QCoro::Task<std::optional<YAML::Node>> load();

private:
    QCoro::Task<std::optional<YAML::Node>> loadUrl();
    QCoro::Task<std::optional<QByteArray>> fetchOnlineConfig(QString url);

    std::shared_ptr<SRServerConfigProvider> m_dataProvider;
    std::shared_ptr<IHttpClient> m_client;
    Connectivity m_online;
    RetryDelay m_retryDelay;
    std::shared_ptr<const TransferAbort> m_abort;
};

} // namespace sonorell
