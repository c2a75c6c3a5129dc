#pragma once

#include "common/models/alias/alias_model.h"
#include "common/models/avdl/asset_variant_download_link.h"
#include "common/models/customer_detail_dto/customer_detail_dto.h"
#include "common/services/backend_client/orrin_asset_received.h"
#include "common/services/backend_client/orrin_asset_variant_received.h"
#include "common/utils/retry_handler.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

namespace sonorell {

class HttpRemoteClient;
class IEnvironmentReadService;

// The program's access to the back end's REST service. Each call checks the connection, sends
// one GET to the selected environment's REST base and decodes the answer. The list calls try
// three times, a second apart; their failures arrive as SRNetworkException, except rejected
// credentials (InvalidUserCredentialException) and, unretried, HttpException and ApiException.
class OrrinApi {
public:
    static constexpr const char* kTypeName = "OrrinApi";

    using Connectivity = std::function<QCoro::Task<bool>()>;

    OrrinApi(std::shared_ptr<HttpRemoteClient> client, std::shared_ptr<IEnvironmentReadService> environments,
        QString logPrefix = QStringLiteral("ORRIN call"), Connectivity online = defaultConnectivity(),
        RetryDelay retryDelay = timerDelay);

    QCoro::Task<QList<AliasModel>> getOrrinAliases();
    QCoro::Task<QList<OrrinAssetReceived>> getOrrinAssets();
    QCoro::Task<QList<OrrinAssetVariantReceived>> getOrrinAssetVariants();
    QCoro::Task<QList<AssetVariantDownloadLink>> getAvailableAssetVariantDownloadLinks();
    QCoro::Task<QList<AliasModel>> getOwnedAliases();
    // One attempt and no log line.
    QCoro::Task<CustomerDetailDto> getCustomerDetail();

    static Connectivity defaultConnectivity();

    const std::shared_ptr<HttpRemoteClient>& client() const { return m_parts->client; }

private:
    // What a call works with. Each call holds it for itself, so that a call still waiting for a
    // retry when the application ends (and this object goes) finishes on its own parts.
    struct Parts {
        std::shared_ptr<HttpRemoteClient> client;
        std::shared_ptr<IEnvironmentReadService> environments;
        QString logPrefix;
        Connectivity online;
        RetryDelay retryDelay;
    };

    template <typename T>
    static QCoro::Task<T> handleNetworkCall(
        std::shared_ptr<const Parts> parts, QString endpoint, std::function<T(const Json&)> decode);
    static QCoro::Task<Json> fetch(std::shared_ptr<const Parts> parts, QString endpoint);
    static QCoro::Task<void> requireConnection(std::shared_ptr<const Parts> parts);

    std::shared_ptr<const Parts> m_parts;
};

} // namespace sonorell
