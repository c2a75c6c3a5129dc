/*
 * Builds the configuration addresses of both environments from the protected settings and picks
 * one by the environment key. Because the settings are read asynchronously, init must have
 * finished before getUrl is of use; until then both addresses are empty. The local flag is logged
 * and handed out but has no effect on the address chosen here.
 */
#include "common/services/server_config/sr_server_config_provider.h"

#include "common/services/sensitive_information_handler/i_srsih.h"
#include "common/utils/uri_handling/url_util.h"
#include "utils/logger/logger.h"

#include <QUrl>

namespace sonorell {

SRServerConfigProvider::SRServerConfigProvider(
    EnvironmentKey key, std::shared_ptr<ISRSIH> settings, bool useLocalConfig)
    : m_key(key)
    , m_settings(std::move(settings))
    , m_useLocalConfig(useLocalConfig)
{
}

QCoro::Task<void> SRServerConfigProvider::init()
{
    const QString production = co_await m_settings->get(SRSIKey::OrrinProductionAssetUri);
    m_configUrlProduction = configUrlFor(production);
    const QString staging = co_await m_settings->get(SRSIKey::OrrinStagingAssetUri);
    m_configUrlStaging = configUrlFor(staging);
    Logger().info(LogModule::srServerConfig,
        QStringLiteral("Orrin : \" ") + toString(m_key) + QStringLiteral(", local:")
            + (m_useLocalConfig ? QStringLiteral("true") : QStringLiteral("false")));
}

QString SRServerConfigProvider::getUrl() const
{
    // Every key other than staging gets the production address.
    return m_key == EnvironmentKey::staging ? m_configUrlStaging : m_configUrlProduction;
}

QString SRServerConfigProvider::configUrlFor(const QString& contentHost)
{
    QString authority = contentHost.trimmed();
    QString scheme = QStringLiteral("https");
    const QUrl address(authority);
    // Both parts are tested because a bare host with a port also parses as having a scheme: in
    // "media:8443" the scheme is "media" and the host is empty. Such a text is kept as it stands.
    if (!address.scheme().isEmpty() && !address.host().isEmpty()) {
        authority = address.host()
            + (address.port() >= 0 ? QLatin1Char(':') + QString::number(address.port()) : QString());
        // A local back end on the loopback address serves plain http; anywhere else it is https.
        if (address.scheme() == QLatin1String("http") && UrlUtil::isTransportAllowed(address)) {
            scheme = address.scheme();
        }
    }
    // The fixed path starts with a slash, so "media:8443//" is first cut to "media:8443".
    while (authority.endsWith(QLatin1Char('/'))) {
        authority.chop(1);
    }
    return scheme + QStringLiteral("://") + authority + QLatin1String(kConfigPath);
}

} // namespace sonorell
