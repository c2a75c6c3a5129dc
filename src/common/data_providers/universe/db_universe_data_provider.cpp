/*
 * Stores universes as database records and traces the work in the log. Universes are mapped to
 * records before a write transaction opens, and records are mapped back when read. The constructor
 * fetches the database through open(), which the other operations rely on. Replacing by tag is the
 * one operation that combines several deletions and a store in a single transaction.
 */
#include "common/data_providers/universe/db_universe_data_provider.h"

#include "common/data_providers/mapped_records/mapped_records.h"
#include "utils/logger/logger.h"
#include "utils/service_locator/service_locator.h"

namespace sonorell {

namespace {

// A stored universe in log lines: its whole record.
QString recordText(const UniverseSchema& record)
{
    return QStringLiteral("UniverseSchema") + QString::fromStdString(record.toDoc().dump());
}

} // namespace

DbUniverseDataProvider::DbUniverseDataProvider()
{
    trace(QStringLiteral("create RealmUniverseDataProvider"));
    open();
}

void DbUniverseDataProvider::trace(const QString& text)
{
    Logger().at(this).level(Level::trace).log(text);
}

void DbUniverseDataProvider::open()
{
    trace(QStringLiteral("open RealmUniverseDataProvider"));
    m_db = ServiceLocator::instance().get<Db>();
}

QCoro::Task<void> DbUniverseDataProvider::create(QString id, Universe universe)
{
    // Mapping first means that a failure here leaves the database untouched, and the log can show
    // the record exactly as it will be stored.
    const UniverseSchema record = m_mapper.mapToB(universe);
    trace(QStringLiteral("creating universe: id:") + id + QStringLiteral(" as ") + recordText(record));
    m_db->write([&] { m_db->addOrReplace(record); });
    co_return;
}

QCoro::Task<void> DbUniverseDataProvider::deleteUniverse(QString id)
{
    // The record is read first so that the log can show what is about to go. When there is none,
    // no write transaction is opened.
    const std::optional<UniverseSchema> record = m_db->find<UniverseSchema>(id);
    if (record) {
        Logger().trace(LogModule::universe, QStringLiteral("deleting ") + recordText(*record));
        m_db->write([&] { m_db->deleteByKey<UniverseSchema>(id); });
    }
    co_return;
}

QCoro::Task<void> DbUniverseDataProvider::replaceByTag(Universe universe)
{
    const UniverseSchema record = m_mapper.mapToB(universe);
    // A missing tag and an empty one become the same empty text here, so one check below covers
    // both.
    const QString tag = universe.tag().value_or(QString());
    trace(
        QStringLiteral("replacing universes with tag ") + tag + QStringLiteral(" by ") + recordText(record));
    // Collected inside the transaction and logged after it, which is why the list lives outside
    // the lambda.
    std::vector<Universe> deleted;
    m_db->write([&] {
        // Without this check an empty tag would match stored universes whose tag is present but
        // empty. A stored universe with no tag at all never equals a text, so it stays.
        if (!tag.isEmpty()) {
            for (const UniverseSchema& stored : m_db->all<UniverseSchema>()) {
                Universe old = m_mapper.mapToA(stored);
                if (old.tag() == tag) {
                    m_db->deleteByKey<UniverseSchema>(stored.id());
                    deleted.push_back(std::move(old));
                }
            }
        }
        // This has to follow the loop: the new record carries the same tag, so storing it earlier
        // would let the loop delete it. With A and B stored under tag "x", replacing by C with tag
        // "x" deletes A and B and leaves C.
        m_db->addOrReplace(record);
    });
    // Told once the replacement is committed: a failed one deleted nothing.
    for (const Universe& old : deleted) {
        Logger().info(LogModule::installer,
            QStringLiteral("Deleting universe ") + old.toString() + QStringLiteral(" with tag ") + tag);
    }
    co_return;
}

QCoro::Task<std::vector<Universe>> DbUniverseDataProvider::listAll()
{
    trace(QStringLiteral("list all"));
    co_return MappedRecords::all(*m_db, m_mapper);
}

QCoro::Task<std::optional<Universe>> DbUniverseDataProvider::getByOrrinAssetVariantId(
    qint64 orrinAssetVariantId)
{
    co_return co_await MappedRecords::firstBy(
        *m_db, m_mapper, QStringLiteral("orrinAssetVariantId"), DbValue(orrinAssetVariantId));
}

} // namespace sonorell
