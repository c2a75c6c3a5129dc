/*
 * Fetches the back end's catalogue and customer data as typed models. A list call hands
 * handleNetworkCall an endpoint and a decoder; that checks the connection once, then fetches and
 * decodes inside a retry loop. getCustomerDetail takes the same steps without the loop. Failures
 * from either path leave through throwMapped. The calls share one constant Parts object, which
 * each coroutine holds through its own shared_ptr, so none depends on the OrrinApi object after
 * its first suspension.
 */
#include "common/services/backend_client/orrin_api.h"

#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/exception_handling/exceptions/http_exceptions.h"
#include "common/exception_handling/exceptions/network_exceptions.h"
#include "common/models/json_record.h"
#include "common/services/backend_client/http_remote_client.h"
#include "common/services/environment/i_environment_read_service.h"
#include "common/utils/util.h"
#include "utils/logger/logger.h"

#include <nlohmann/json.hpp>

#include <chrono>

namespace sonorell {

namespace {

constexpr std::chrono::seconds kRetryDelay { 1 };

// Each element read on its own, so a failure names the element's object, not the whole answer.
template <typename T> QList<T> readEach(const JsonList& items)
{
    QList<T> result;
    result.reserve(static_cast<qsizetype>(items.size()));
    for (const Json& item : items) {
        result << T::fromJson(item);
    }
    return result;
}

// For answers whose top level is the list itself. An object such as {"data": []} is refused here.
// blockName serves the error text alone.
JsonList bareList(const Json& json, std::string_view blockName)
{
    if (!json.is_array()) {
        // A string_view need not end in a null character, so its length is passed along with its
        // data.
        throw JsonFormatException(
            QStringLiteral("Block \"%1\" is not a list (Found: [%2]).")
                .arg(QString::fromUtf8(blockName.data(), static_cast<qsizetype>(blockName.size())),
                    jsonFoundTypeName(json)));
    }
    return json.get<JsonList>();
}

// For answers that hold the list under a key, as {"data": [...]}. The object check comes first, so
// a wrong top level is reported before the key is looked up.
JsonList wrappedList(const Json& json, std::string_view key, std::string_view blockName)
{
    JsonRecord::requireObject(json, blockName);
    return getJsonListField(json, key, blockName);
}

// The back end's own answers and rejected credentials reach the caller as they are; everything
// else is a network failure.
[[noreturn]] void throwMapped(const std::exception_ptr& failure)
{
    // Rethrowing gives the stored failure its type back, so that the catch clauses can sort it.
    try {
        std::rethrow_exception(failure);
    } catch (const HttpException&) {
        // A bare throw passes on the same exception with its derived type intact.
        throw;
    } catch (...) {
        // The original exception travels inside the new one, so the cause is not lost.
        throw SRNetworkException(std::current_exception(), Util::currentStackText());
    }
}

} // namespace

OrrinApi::OrrinApi(std::shared_ptr<HttpRemoteClient> client,
    std::shared_ptr<IEnvironmentReadService> environments, QString logPrefix, Connectivity online,
    RetryDelay retryDelay)
    : m_parts(std::make_shared<const Parts>(Parts { std::move(client), std::move(environments),
        std::move(logPrefix), std::move(online), std::move(retryDelay) }))
{
}

OrrinApi::Connectivity OrrinApi::defaultConnectivity()
{
    return [] { return Util::hasInternetConnection(); };
}

QCoro::Task<QList<AliasModel>> OrrinApi::getOrrinAliases()
{
    return handleNetworkCall<QList<AliasModel>>(m_parts, QStringLiteral("api/v1/aliases"),
        [](const Json& json) { return readEach<AliasModel>(wrappedList(json, "data", "OrrinAliases")); });
}

QCoro::Task<QList<OrrinAssetReceived>> OrrinApi::getOrrinAssets()
{
    return handleNetworkCall<QList<OrrinAssetReceived>>(
        m_parts, QStringLiteral("api/v1/assets"), [](const Json& json) {
            return readEach<OrrinAssetReceived>(wrappedList(json, "data", "OrrinAssets"));
        });
}

QCoro::Task<QList<OrrinAssetVariantReceived>> OrrinApi::getOrrinAssetVariants()
{
    return handleNetworkCall<QList<OrrinAssetVariantReceived>>(
        m_parts, QStringLiteral("api/v1/assetVariants"), [](const Json& json) {
            return readEach<OrrinAssetVariantReceived>(bareList(json, "OrrinAssetVariants"));
        });
}

QCoro::Task<QList<AssetVariantDownloadLink>> OrrinApi::getAvailableAssetVariantDownloadLinks()
{
    return handleNetworkCall<QList<AssetVariantDownloadLink>>(
        m_parts, QStringLiteral("api/v1/avdl"), [](const Json& json) {
            return readEach<AssetVariantDownloadLink>(bareList(json, "AssetVariantDownloadLinks"));
        });
}

// The list sits under "aliases" here, not under "data" as in getOrrinAliases.
QCoro::Task<QList<AliasModel>> OrrinApi::getOwnedAliases()
{
    return handleNetworkCall<QList<AliasModel>>(m_parts, QStringLiteral("api/v1/customer/ownedAliases"),
        [](const Json& json) { return readEach<AliasModel>(wrappedList(json, "aliases", "OwnedAliases")); });
}

QCoro::Task<CustomerDetailDto> OrrinApi::getCustomerDetail()
{
    // Copied before the first co_await. The coroutine frame keeps only a plain this pointer, so
    // members must not be touched after a suspension.
    const std::shared_ptr<const Parts> parts = m_parts;
    std::exception_ptr failure;
    try {
        co_await requireConnection(parts);
        const Json json = co_await fetch(parts, QStringLiteral("api/v1/customer"));
        co_return CustomerDetailDto::fromJson(json);
    } catch (...) {
        failure = std::current_exception();
    }
    // throwMapped does not return, so the coroutine cannot run off its end without a value, which
    // would be undefined behaviour.
    throwMapped(failure);
}

template <typename T>
QCoro::Task<T> OrrinApi::handleNetworkCall(
    std::shared_ptr<const Parts> parts, QString endpoint, std::function<T(const Json&)> decode)
{
    std::exception_ptr failure;
    try {
        // Outside the retry loop, so a missing connection ends the call at once without using up
        // attempts.
        co_await requireConnection(parts);
        SRRetryHandler retry(parts->retryDelay);
        // A lambda's captures live in the lambda object, not in its coroutine frame. This named
        // local keeps them alive while tryAction is awaited; the decoder is part of the attempt,
        // so an answer that cannot be decoded fails the attempt too.
        const std::function<QCoro::Task<T>()> attempt = [parts, endpoint, decode]() -> QCoro::Task<T> {
            // Inside the attempt, so a retried call writes one line per try.
            Logger().info(LogModule::orrinApi, endpoint, parts->logPrefix);
            const Json json = co_await fetch(parts, endpoint);
            co_return decode(json);
        };
        // The co_await must stay within the try block; otherwise the final failure would bypass
        // the mapping below.
        co_return co_await retry.tryAction(attempt, kRetryDelay);
    } catch (...) {
        failure = std::current_exception();
    }
    throwMapped(failure);
}

QCoro::Task<void> OrrinApi::requireConnection(std::shared_ptr<const Parts> parts)
{
    const bool online = co_await parts->online();
    if (!online) {
        throw SRNoInternetException();
    }
}

QCoro::Task<Json> OrrinApi::fetch(std::shared_ptr<const Parts> parts, QString endpoint)
{
    // The environment is read on each fetch, so a retry uses the one selected by then. The slash
    // is added here, so endpoints start without one: base B and "api/v1/avdl" give B/api/v1/avdl.
    const QUrl url(
        parts->environments->getSelectedEnvironment().model().orrinTacUrl() + QLatin1Char('/') + endpoint);
    const HttpResponse response = co_await parts->client->get(url);
    co_return parseJson(response.body);
}

} // namespace sonorell
