/*
 * Declares the configuration provider that works on the program's database. It shares ownership of
 * the database and carries its own mapper between asset and stored record.
 */
#pragma once

#include "common/data_providers/configuration/i_configuration_data_provider.h"
#include "common/models/configuration/configuration_mapper.h"

#include <memory>

namespace sonorell {

class Db;

class DbConfigurationDataProvider : public IConfigurationDataProvider {
public:
    static constexpr const char* kTypeName = "DbConfigurationDataProvider";

    // Takes the database that the start-up registered in the service locator.
    DbConfigurationDataProvider();

    // Arguments are taken by value because a coroutine keeps its parameters in its frame;
    // references could dangle once it suspends.
    QCoro::Task<void> create(QString id, ConfigurationAsset asset) override;
    QCoro::Task<void> update(QString id, ConfigurationAsset asset) override;
    QCoro::Task<void> deleteConfiguration(QString id) override;
    QCoro::Task<std::optional<ConfigurationAsset>> read(QString id) override;
    QCoro::Task<std::vector<ConfigurationAsset>> readAll() override;
    QCoro::Task<std::optional<ConfigurationAsset>> getOrrinAssetVariantId(
        qint64 orrinAssetVariantId) override;

private:
    std::shared_ptr<Db> m_db;
    ConfigurationMapper m_mapper;
};

} // namespace sonorell
