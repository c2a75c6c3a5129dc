#include "support/local_backend.h"

#include "common/services/server_config/sr_server_config_provider.h"
#include "support/sample_catalogue.h"

namespace sonorell::tests {

LocalBackend::LocalBackend()
{
    m_contentHost.start();
    m_catalogue.host(SampleCatalogue::packages());
    ScriptedResponse configuration;
    configuration.body = onlineConfiguration();
    m_contentHost.setResponse("GET", QString::fromLatin1(SRServerConfigProvider::kConfigPath), configuration);
    // Tokens are numbered from one in every run of the back end, and the anonymous account keeps
    // its refresh token: issued first, it is the same in every run, so a profile signed in on an
    // earlier run renews its session instead of finding it void.
    m_backend.signIn(QString::fromLatin1(LoopbackBackend::kAnonymousUserName));
}

bool LocalBackend::isListening()
{
    return m_backend.rest().isListening() && m_backend.identity().isListening()
        && m_contentHost.isListening();
}

nlohmann::ordered_json LocalBackend::settings(nlohmann::ordered_json base) const
{
    const std::string record = m_backend.environmentRecord().toStdString();
    QString content = m_contentHost.url().toString();
    content.chop(1); // the trailing "/"
    base.erase("_comment");
    base["OrrinProduction"] = record;
    base["OrrinStaging"] = record;
    base["OrrinProductionAssetUri"] = content.toStdString();
    base["OrrinStagingAssetUri"] = content.toStdString();
    base["AnonymousUserEmail"] = kAnonymousEmail;
    return base;
}

QByteArray LocalBackend::onlineConfiguration()
{
    return "meta: {version: \"1\", type: config}\nconfig:\n  default: {last_valid_version: \"0.0\"}\n";
}

} // namespace sonorell::tests
