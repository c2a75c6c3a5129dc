/*
 * Declares the database-backed store of the music map. The public methods deal in entries, while
 * the private helpers deal in rows: rowsOf prepares them before a transaction and addRows inserts
 * them within one. No rows are cached here, so a read goes to the database each time.
 */
#pragma once

#include "common/data_providers/locsit_music_map/i_locsit_music_map_data_provider.h"
#include "common/models/alias/alias_mapper.h"
#include "common/models/locsit_music_map/locsit_music_map_mapper.h"
#include "common/models/locsit_music_map/locsit_music_map_schema.h"

#include <memory>

namespace sonorell {

class Db;

// The music map's rows in the embedded database.
class DbLocSitMusicDataProvider : public ILocSitMusicMapDataProvider {
public:
    static constexpr const char* kTypeName = "DbLocSitMusicDataProvider";

    explicit DbLocSitMusicDataProvider(std::shared_ptr<Db> db);
    // The process-wide instance, made on first use over the registered database.
    static std::shared_ptr<DbLocSitMusicDataProvider> instance();

    QCoro::Task<std::vector<LocSitMusicMap>> getAll() override;
    QCoro::Task<std::vector<LocSitMusicMap>> read(LocSitIndex index) override;
    // Lists are taken by value so that the coroutine's frame owns them; a reference could dangle
    // once a task is suspended.
    QCoro::Task<void> bulkCreate(std::vector<LocSitMusicMap> entries) override;
    QCoro::Task<void> deleteAll() override;
    QCoro::Task<void> deleteAllEntriesForIndexes(std::vector<LocSitIndex> indexes) override;
    QCoro::Task<void> replaceAll(std::vector<LocSitMusicMap> entries) override;
    QCoro::Task<void> replaceAllAndStoreAliases(
        std::vector<LocSitMusicMap> entries, std::vector<Alias> aliases) override;
    QCoro::Task<void> replaceEntriesForIndexes(
        std::vector<LocSitIndex> indexes, std::vector<LocSitMusicMap> entries) override;
    QCoro::Task<void> refresh() override;

private:
    // Touches no database, which is why it can run ahead of the transaction.
    std::vector<LocSitMusicMapSchema> rowsOf(const std::vector<LocSitMusicMap>& entries) const;
    void addRows(const std::vector<LocSitMusicMapSchema>& rows);

    // Shared ownership keeps the database alive as long as this provider.
    std::shared_ptr<Db> m_db;
    LocSitMusicMapMapper m_mapper;
    AliasMapper m_aliasMapper;
};

} // namespace sonorell
