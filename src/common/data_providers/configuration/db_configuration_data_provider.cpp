/*
 * Keeps configuration assets as records in the shared database. Writes first map the asset to a
 * ConfigurationSchema and then hand a lambda to the database's write; reads go through the
 * MappedRecords helpers with the same mapper, so both directions use one conversion.
 */
#include "common/data_providers/configuration/db_configuration_data_provider.h"

#include "common/data_providers/mapped_records/mapped_records.h"
#include "utils/service_locator/service_locator.h"

namespace sonorell {

DbConfigurationDataProvider::DbConfigurationDataProvider()
    : m_db(ServiceLocator::instance().get<Db>())
{
}

QCoro::Task<void> DbConfigurationDataProvider::create(QString, ConfigurationAsset asset)
{
    const ConfigurationSchema record = m_mapper.mapToB(asset);
    // The lambda refers to the local record, so write has to run it before this coroutine ends.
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
    co_return MappedRecords::find(*m_db, m_mapper, id);
}

QCoro::Task<std::vector<ConfigurationAsset>> DbConfigurationDataProvider::readAll()
{
    co_return MappedRecords::all(*m_db, m_mapper);
}

QCoro::Task<std::optional<ConfigurationAsset>> DbConfigurationDataProvider::getOrrinAssetVariantId(
    qint64 orrinAssetVariantId)
{
    // The field is chosen by a string, which the compiler cannot check against the schema.
    co_return co_await MappedRecords::firstBy(
        *m_db, m_mapper, QStringLiteral("orrinAssetVariantId"), DbValue(orrinAssetVariantId));
}

} // namespace sonorell
