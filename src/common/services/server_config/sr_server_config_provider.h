#pragma once

#include "common/models/environment/environment_key.h"

#include <QString>

#include <memory>

#include <qcoro/qcorotask.h>

namespace sonorell {

class ISRSIH;

// Where the online configuration of each environment is served: a fixed path on the
// environment's content host.
class SRServerConfigProvider {
public:
    static constexpr const char* kTypeName = "SRServerConfigProvider";
    static constexpr const char* kConfigPath = "/srconfig/online_sonorell_config.yaml";

    SRServerConfigProvider(EnvironmentKey key, std::shared_ptr<ISRSIH> settings, bool useLocalConfig = false);

    // Reads both content hosts from the protected settings.
    QCoro::Task<void> init();
    QString getUrl() const;

    const QString& configUrlProduction() const { return m_configUrlProduction; }
    const QString& configUrlStaging() const { return m_configUrlStaging; }
    bool useLocalConfig() const { return m_useLocalConfig; }

    // "https://" + host + the path; the setting may name the host alone (with an optional port)
    // or a whole address, of which the host and port count. An "http://" address on the loopback
    // address keeps its scheme.
    static QString configUrlFor(const QString& contentHost);

private:
    EnvironmentKey m_key;
    std::shared_ptr<ISRSIH> m_settings;
    bool m_useLocalConfig;
    QString m_configUrlProduction;
    QString m_configUrlStaging;
};

} // namespace sonorell
