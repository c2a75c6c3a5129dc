#include "common/data_providers/configuration/db_configuration_data_provider.h"

#include "common/persistence/db.h"
#include "utils/service_locator/service_locator.h"

namespace sonorell {

DbConfigurationDataProvider::DbConfigurationDataProvider()
    : m_db(ServiceLocator::instance().get<Db>())
{
}

QCoro::Task<void> DbConfigurationDataProvider::create(QString, ConfigurationAsset asset)
{
    const ConfigurationSchema record = m_mapper.mapToB(asset);
    m_db->write([&] { m_db->add(record); });
    co_return;
}

QCoro::Task<void> DbConfigurationDataProvider::update(QString, ConfigurationAsset asset)
{
    const ConfigurationSchema record = m_mapper.mapToB(asset);
    m_db->write([&] { m_db->addOrReplace(record); });
    co_return;
}

QCoro::Task<void> DbConfigurationDataProvider::deleteConfiguration(QString id)
{
    m_db->write([&] { m_db->deleteByKey<ConfigurationSchema>(id); });
    co_return;
}

QCoro::Task<std::optional<ConfigurationAsset>> DbConfigurationDataProvider::read(QString id)
{
    const std::optional<ConfigurationSchema> record = m_db->find<ConfigurationSchema>(id);
    if (!record) {
        co_return std::nullopt;
    }
    co_return m_mapper.mapToA(*record);
}

QCoro::Task<std::vector<ConfigurationAsset>> DbConfigurationDataProvider::readAll()
{
    std::vector<ConfigurationAsset> assets;
    for (const ConfigurationSchema& record : m_db->all<ConfigurationSchema>()) {
        assets.push_back(m_mapper.mapToA(record));
    }
    co_return assets;
}

QCoro::Task<std::optional<ConfigurationAsset>> DbConfigurationDataProvider::getOrrinAssetVariantId(
    qint64 orrinAssetVariantId)
{
    for (const ConfigurationSchema& record : m_db->all<ConfigurationSchema>()) {
        if (record.orrinAssetVariantId() == orrinAssetVariantId) {
            co_return m_mapper.mapToA(record);
        }
    }
    co_return std::nullopt;
}

} // namespace sonorell
