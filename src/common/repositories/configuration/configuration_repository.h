#pragma once

#include "common/repositories/configuration/i_configuration_repository.h"

#include "common/json/json_fields.h"

#include <QString>

namespace sonorell {

class IConfigurationDataProvider;

// A configuration taken here also sets the process-wide music lengths, each only from a value
// above 0. A missing or malformed shipped file or a failed write passes to the caller and leaves
// the current configuration and the lengths as they were.
class ConfigurationRepository : public IConfigurationRepository {
public:
    static constexpr const char* kTypeName = "ConfigurationRepository";

    // The shipped configuration among the program's own assets.
    static const QString kShippedConfigPath;

    explicit ConfigurationRepository(std::shared_ptr<IConfigurationDataProvider> dataProvider,
        QString shippedConfigPath = kShippedConfigPath);

    // The JSON object of a configuration file; a missing, oversized or non-object file throws.
    static Json readConfigDocument(const QString& path);

    QCoro::Task<std::shared_ptr<const ConfigurationAsset>> load() override;
    QCoro::Task<void> applyConfigDefaultConfigIfAllowed() override;
    std::shared_ptr<const ConfigurationAsset> configuration() const override { return m_configuration; }

private:
    ConfigurationAsset readShippedConfig() const;
    void take(ConfigurationAsset configuration);
    static void applyMusicLengths(const ConfigurationAsset& configuration);

    std::shared_ptr<IConfigurationDataProvider> m_dataProvider;
    QString m_shippedConfigPath;
    std::shared_ptr<const ConfigurationAsset> m_configuration;
};

} // namespace sonorell
