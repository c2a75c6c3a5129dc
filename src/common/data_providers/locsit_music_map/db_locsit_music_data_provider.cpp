/*
 * Keeps the music map's rows in the database and converts between them and entries. Reads turn
 * rows into entries with entriesOf. Writes that take entries map them with rowsOf first and then
 * open a single write transaction. Rows are not updated in place: a replacement is a delete
 * followed by adds in the same transaction, so a failure between the two does not lose the old
 * rows.
 */
#include "common/data_providers/locsit_music_map/db_locsit_music_data_provider.h"

#include "common/data_providers/asset_variant/process_wide_provider.h"
#include "common/persistence/db.h"

#include <optional>

namespace sonorell {

namespace {

// These must match the property names of LocSitMusicMapSchema; queries are built from the strings,
// so the compiler does not notice a mismatch.
const QString kLocationCode = QStringLiteral("locationAliasProductionCode");
const QString kSituation = QStringLiteral("situation");

DbQuery pairQuery(const LocSitIndex& index)
{
    return DbQuery::allOf({ DbQuery::equals(kLocationCode, DbValue(index.locationAliasProductionCode)),
        DbQuery::equals(kSituation, DbValue(index.situation)) });
}

// Codes and situations are bound values, never part of the statement's text.
DbQuery pairsQuery(const std::vector<LocSitIndex>& indexes)
{
    // One alternative for each pair: (a, x) and (b, y) select the rows of those two pairs but not
    // a row of (a, y), which separate lists of codes and situations would also match.
    std::vector<DbQuery> pairs;
    pairs.reserve(indexes.size());
    for (const LocSitIndex& index : indexes) {
        pairs.push_back(pairQuery(index));
    }
    return DbQuery::anyOf(std::move(pairs));
}

// The row as an entry: a row keeps neither priority nor variant name.
std::vector<LocSitMusicMap> entriesOf(const std::vector<LocSitMusicMapSchema>& rows)
{
    std::vector<LocSitMusicMap> entries;
    entries.reserve(rows.size());
    for (const LocSitMusicMapSchema& row : rows) {
        entries.emplace_back(row.locationAliasProductionCode(), row.situation(),
            row.musicAliasProductionCode(), row.distance(), row.locationAliasName(), row.musicAliasName());
    }
    return entries;
}

} // namespace

DbLocSitMusicDataProvider::DbLocSitMusicDataProvider(std::shared_ptr<Db> db)
    : m_db(std::move(db))
{
}

std::shared_ptr<DbLocSitMusicDataProvider> DbLocSitMusicDataProvider::instance()
{
    return processWideProvider<DbLocSitMusicDataProvider>();
}

QCoro::Task<std::vector<LocSitMusicMap>> DbLocSitMusicDataProvider::getAll()
{
    co_return entriesOf(m_db->all<LocSitMusicMapSchema>());
}

QCoro::Task<std::vector<LocSitMusicMap>> DbLocSitMusicDataProvider::read(LocSitIndex index)
{
    co_return entriesOf(m_db->query<LocSitMusicMapSchema>(pairQuery(index)));
}

QCoro::Task<void> DbLocSitMusicDataProvider::bulkCreate(std::vector<LocSitMusicMap> entries)
{
    const std::vector<LocSitMusicMapSchema> rows = rowsOf(entries);
    m_db->write([&] { addRows(rows); });
    co_return;
}

QCoro::Task<void> DbLocSitMusicDataProvider::deleteAll()
{
    m_db->write([&] { m_db->deleteAll<LocSitMusicMapSchema>(); });
    co_return;
}

QCoro::Task<void> DbLocSitMusicDataProvider::deleteAllEntriesForIndexes(std::vector<LocSitIndex> indexes)
{
    // Returning here keeps a query with no alternatives from reaching deleteWhere.
    if (indexes.empty()) {
        co_return;
    }
    const DbQuery query = pairsQuery(indexes);
    m_db->write([&] { m_db->deleteWhere<LocSitMusicMapSchema>(query); });
}

QCoro::Task<void> DbLocSitMusicDataProvider::replaceAll(std::vector<LocSitMusicMap> entries)
{
    const std::vector<LocSitMusicMapSchema> rows = rowsOf(entries);
    m_db->write([&] {
        // The delete has to come first; after the adds it would remove the new rows too.
        m_db->deleteAll<LocSitMusicMapSchema>();
        addRows(rows);
    });
    co_return;
}

QCoro::Task<void> DbLocSitMusicDataProvider::replaceAllAndStoreAliases(
    std::vector<LocSitMusicMap> entries, std::vector<Alias> aliases)
{
    const std::vector<LocSitMusicMapSchema> rows = rowsOf(entries);
    std::vector<AliasSchema> records;
    records.reserve(aliases.size());
    for (const Alias& alias : aliases) {
        // Mapped outside the transaction like the rows, so an alias that fails to map stops the
        // call before anything is deleted.
        records.push_back(m_aliasMapper.mapToB(alias));
    }
    m_db->write([&] {
        m_db->deleteAll<LocSitMusicMapSchema>();
        addRows(rows);
        for (const AliasSchema& record : records) {
            // Unlike the map's table, the alias table is not cleared: records whose production
            // code is not in the list stay as they are.
            m_db->addOrReplace(record);
        }
    });
    co_return;
}

QCoro::Task<void> DbLocSitMusicDataProvider::replaceEntriesForIndexes(
    std::vector<LocSitIndex> indexes, std::vector<LocSitMusicMap> entries)
{
    const std::vector<LocSitMusicMapSchema> rows = rowsOf(entries);
    const std::optional<DbQuery> query = indexes.empty() ? std::nullopt : std::optional(pairsQuery(indexes));
    m_db->write([&] {
        if (query) {
            m_db->deleteWhere<LocSitMusicMapSchema>(*query);
        }
        // Entries are not compared with the indexes. If only (a, x) is given, an entry for (b, y)
        // is still added, and the old rows of (b, y) remain beside it.
        addRows(rows);
    });
    co_return;
}

std::vector<LocSitMusicMapSchema> DbLocSitMusicDataProvider::rowsOf(
    const std::vector<LocSitMusicMap>& entries) const
{
    // Mapped before the transaction starts, so that a failing entry leaves the table untouched.
    std::vector<LocSitMusicMapSchema> rows;
    rows.reserve(entries.size());
    for (const LocSitMusicMap& entry : entries) {
        rows.push_back(m_mapper.mapToB(entry));
    }
    return rows;
}

void DbLocSitMusicDataProvider::addRows(const std::vector<LocSitMusicMapSchema>& rows)
{
    // Opens no transaction of its own and counts on running inside m_db->write, as it does in each
    // caller here. A failure partway is then undone together with the caller's delete.
    for (const LocSitMusicMapSchema& row : rows) {
        m_db->add(row);
    }
}

QCoro::Task<void> DbLocSitMusicDataProvider::refresh()
{
    // One connection serves every reader and writer, so it always sees the latest commit.
    co_return;
}

} // namespace sonorell
