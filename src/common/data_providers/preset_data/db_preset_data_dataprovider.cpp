/*
 * Keeps presets as database records, mapping each preset to its record before a write and mapping
 * records back on a read. Creating and updating both end in the same store step, so they differ in
 * the lookup that updating does first. The database comes from the service locator at
 * construction, so it has to be registered there by then.
 */
#include "common/data_providers/preset_data/db_preset_data_dataprovider.h"

#include "common/data_providers/mapped_records/mapped_records.h"
#include "utils/logger/logger.h"
#include "utils/service_locator/service_locator.h"

namespace sonorell {

namespace {

// An absent value is logged as the text "null", which tells it from an empty text, logged as
// nothing.
QString orNull(const std::optional<QString>& text)
{
    return text.value_or(QStringLiteral("null"));
}

QString orNull(const std::optional<qint64>& number)
{
    return number ? QString::number(*number) : QStringLiteral("null");
}

} // namespace

DbPresetDataDataprovider::DbPresetDataDataprovider()
    : m_db(ServiceLocator::instance().get<Db>())
{
}

QCoro::Task<void> DbPresetDataDataprovider::create(QString, PresetData presetData)
{
    const PresetDataSchema record = m_mapper.mapToB(presetData);
    Logger().at(this).log(QStringLiteral("creating preset: AliasPC:")
        + orNull(presetData.aliasProductionCode()) + QStringLiteral(", AVId:")
        + orNull(presetData.assetVariantId()) + QStringLiteral(", PC:")
        + orNull(presetData.orrinAssetVariantProductionCode()));
    store(record);
    // Nothing in this body awaits, so this statement is what makes it a coroutine; the Task return
    // type alone does not.
    co_return;
}

QCoro::Task<void> DbPresetDataDataprovider::update(QString id, PresetData presetData)
{
    // The lookup goes by `id`, while the store below goes by the key in the mapped data. The two
    // must agree for the record found here to be the one replaced.
    if (!m_db->find<PresetDataSchema>(id)) {
        Logger().at(this).log(QStringLiteral("No existing data found with key: ") + id);
        co_return;
    }
    store(m_mapper.mapToB(presetData));
}

void DbPresetDataDataprovider::store(const PresetDataSchema& record)
{
    m_db->write([&] { m_db->addOrReplace(record); });
}

QCoro::Task<void> DbPresetDataDataprovider::deletePreset(QString id)
{
    m_db->write([&] { m_db->deleteByKey<PresetDataSchema>(id); });
    co_return;
}

QCoro::Task<std::optional<PresetData>> DbPresetDataDataprovider::read(QString id)
{
    co_return MappedRecords::find(*m_db, m_mapper, id);
}

QCoro::Task<std::vector<PresetData>> DbPresetDataDataprovider::getAllPresets()
{
    co_return MappedRecords::all(*m_db, m_mapper);
}

QCoro::Task<std::optional<PresetData>> DbPresetDataDataprovider::getByOrrinAssetVariantId(
    qint64 orrinAssetVariantId)
{
    co_return co_await MappedRecords::firstBy(
        *m_db, m_mapper, QStringLiteral("assetVariantId"), DbValue(orrinAssetVariantId));
}

QCoro::Task<std::optional<PresetData>> DbPresetDataDataprovider::getByOrrinAssetVariantProductionCode(
    QString productionCode)
{
    // Fetches every match and maps the first one back; further records with the same code are
    // ignored.
    const std::vector<PresetDataSchema> records = m_db->query<PresetDataSchema>(
        DbQuery::equals(QStringLiteral("orrinAssetVariantProductionCode"), DbValue(productionCode)));
    if (records.empty()) {
        co_return std::nullopt;
    }
    co_return m_mapper.mapToA(records.front());
}

} // namespace sonorell
