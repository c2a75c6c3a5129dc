#include "common/services/server_config/sr_server_config_loader.h"

#include "common/exception_handling/exception_handler.h"
#include "common/services/server_config/sr_server_config_provider.h"
#include "common/utils/http/i_http_client.h"

#include <chrono>
#include <exception>

namespace sonorell {

namespace {

void logAt(Level level, const QString& text)
{
    Logger().at(SRServerConfigLoader::kTypeName).level(level).log(text);
}

} // namespace

SRServerConfigLoader::SRServerConfigLoader(std::shared_ptr<SRServerConfigProvider> dataProvider,
    std::shared_ptr<IHttpClient> client, Connectivity online, RetryDelay retryDelay)
    : m_dataProvider(std::move(dataProvider))
    , m_client(std::move(client))
    , m_online(std::move(online))
    , m_retryDelay(std::move(retryDelay))
{
}

QCoro::Task<std::optional<YAML::Node>> SRServerConfigLoader::load()
{
    return loadUrl();
}

QCoro::Task<std::optional<YAML::Node>> SRServerConfigLoader::loadUrl()
{
    std::exception_ptr failure;
    try {
        const QString url = m_dataProvider->getUrl();
        logAt(Level::trace, QStringLiteral("load from server url:") + url);
        const bool online = co_await m_online();
        if (!online) {
            co_return std::nullopt;
        }
        const std::optional<QByteArray> body = co_await fetchOnlineConfig(url);
        if (!body) {
            Logger().warning(
                LogModule::srServerConfig, QStringLiteral("Loading server config from server failed"));
            co_return std::nullopt;
        }
        co_return YAML::Load(body->toStdString());
    } catch (...) {
        failure = std::current_exception();
    }
    SRExceptionHandler::instance().reportError(failure);
    co_return std::nullopt;
}

QCoro::Task<std::optional<QByteArray>> SRServerConfigLoader::fetchOnlineConfig(QString url)
{
    using namespace std::chrono_literals;
    std::exception_ptr failure;
    try {
        logAt(Level::trace, QStringLiteral("Try request from ") + url);
        PlainHttpRequest request;
        request.url = QUrl(url);
        // Only a request without an answer is tried again; an error status is an answer.
        const std::function<QCoro::Task<HttpResponse>()> attempt
            = [this, &request]() { return m_client->send(request, kBodyLimit); };
        SRRetryHandler retries(m_retryDelay);
        QCoro::Task<HttpResponse> answered = retries.tryAction(attempt, 1000ms);
        const HttpResponse response = co_await std::move(answered);
        if (response.statusCode == 200) {
            logAt(Level::debug, QStringLiteral("Validate response from ") + url);
            co_return response.body;
        }
        Logger().warning(LogModule::srServerConfig, QStringLiteral("Missing response from ") + url);
        co_return std::nullopt;
    } catch (...) {
        failure = std::current_exception();
    }
    SRExceptionHandler::instance().reportError(failure);
    co_return std::nullopt;
}

} // namespace sonorell
