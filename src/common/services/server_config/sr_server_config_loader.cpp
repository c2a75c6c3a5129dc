/*
 * Fetches the configuration text over HTTP and parses it as YAML, giving nothing on failure. The
 * way leads from load through loadUrl, which asks for the address and the connection, to
 * fetchOnlineConfig, which sends the request with retries. Each stage catches its own exceptions,
 * so a failed fetch reaches loadUrl as a missing body. The abort object, when there is one, is
 * shared by the request and by the pauses between attempts. The provider must have its addresses
 * before load is called.
 */
#include "common/services/server_config/sr_server_config_loader.h"

#include "common/exception_handling/exception_handler.h"
#include "common/services/server_config/sr_server_config_provider.h"
#include "common/utils/http/http_client_exception.h"
#include "common/utils/http/i_http_client.h"
#include "common/utils/http/transfer_abort.h"
#include "common/utils/task_utils.h"
#include "utils/bloc/completion.h"

#include <chrono>
#include <exception>

namespace sonorell {

namespace {

void logAt(Level level, const QString& text)
{
    Logger().at(SRServerConfigLoader::kTypeName).level(level).log(text);
}

// Whichever comes first, this or the abort, ends the wait. The pause itself is not cancelled by an
// abort, so this may call finish after the waiting coroutine has gone on. It therefore owns its
// pause and its own copy of the completion.
QCoro::Task<void> finishAfter(QCoro::Task<void> pause, Completion ended)
{
    co_await std::move(pause);
    ended.finish();
}

// The pause between two attempts, cut short by the abort, after which no attempt follows.
QCoro::Task<void> pauseUnlessAborted(RetryDelay delay, std::shared_ptr<const TransferAbort> abort,
    QString request, std::chrono::milliseconds length)
{
    if (!abort->isAborted()) {
        Completion ended;
        startDetached(finishAfter(delay(length), ended));
        // The connection lives only as long as this object, so leaving the coroutine also drops
        // the abort handler.
        QObject context;
        QObject::connect(
            abort.get(), &TransferAbort::aborted, &context, [ended]() mutable { ended.finish(); });
        co_await ended.wait();
    }
    // Asked again because the wait ends the same way for a full pause and for an abort. Throwing
    // from inside the pause keeps the retry handler from reaching its next attempt.
    if (abort->isAborted()) {
        throw HttpClientException(QStringLiteral("No answer before the check gave up"), request);
    }
}

} // namespace

SRServerConfigLoader::SRServerConfigLoader(std::shared_ptr<SRServerConfigProvider> dataProvider,
    std::shared_ptr<IHttpClient> client, Connectivity online, RetryDelay retryDelay,
    std::shared_ptr<const TransferAbort> abort)
    : m_dataProvider(std::move(dataProvider))
    , m_client(std::move(client))
    , m_online(std::move(online))
    , m_retryDelay(std::move(retryDelay))
    , m_abort(std::move(abort))
{
}

QCoro::Task<std::optional<YAML::Node>> SRServerConfigLoader::load()
{
    return loadUrl();
}

// Being offline gives nothing without a warning or a report. The catch here serves the address,
// the connection check and the parsing, since fetchOnlineConfig handles its own exceptions.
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
        // An empty body still gives a value, a null node, which the reader then treats as a
        // document without a meta part.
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
        request.abort = m_abort;
        // Only a request without an answer is tried again; an error status is an answer.
        const std::function<QCoro::Task<HttpResponse>()> attempt
            = [this, &request]() { return m_client->send(request, kBodyLimit); };
        RetryDelay pause = m_retryDelay;
        // Only a loader with an abort object gets the wrapped pause, which is why
        // pauseUnlessAborted can use the pointer unchecked. The request text is taken here, after
        // the address has been set.
        if (m_abort) {
            pause = [delay = m_retryDelay, abort = m_abort, text = request.text()](
                        std::chrono::milliseconds length) {
                return pauseUnlessAborted(delay, abort, text, length);
            };
        }
        SRRetryHandler retries(pause);
        QCoro::Task<HttpResponse> answered = retries.tryAction(attempt, 1000ms);
        const HttpResponse response = co_await std::move(answered);
        // Any other status, even another 2xx, is logged as a warning and gives no body.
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
