#pragma once

#include "common/models/alias/alias.h"
#include "common/models/locsit_music_map/locsit_index.h"
#include "common/models/locsit_music_map/locsit_music_map.h"

#include <vector>

#include <qcoro/qcorotask.h>

namespace sonorell {

// The rows of the location-by-situation music map. Rows have no key: equal rows may lie side by
// side, and rows read back carry neither priority nor variant name.
class ILocSitMusicMapDataProvider {
public:
    static constexpr const char* kTypeName = "ILocSitMusicMapDataProvider";

    virtual ~ILocSitMusicMapDataProvider() = default;

    // Every row in stored order.
    virtual QCoro::Task<std::vector<LocSitMusicMap>> getAll() = 0;
    // The rows of one pair, compared exactly (letter case included); empty when there are none.
    virtual QCoro::Task<std::vector<LocSitMusicMap>> read(LocSitIndex index) = 0;
    // Adds every entry as a new row in one write transaction; nothing is replaced or merged.
    virtual QCoro::Task<void> bulkCreate(std::vector<LocSitMusicMap> entries) = 0;
    virtual QCoro::Task<void> deleteAll() = 0;
    // Deletes the rows of the given pairs in one write transaction; an empty list touches nothing.
    virtual QCoro::Task<void> deleteAllEntriesForIndexes(std::vector<LocSitIndex> indexes) = 0;
    // Every row replaced by the entries in one write transaction: a failure keeps the old rows.
    virtual QCoro::Task<void> replaceAll(std::vector<LocSitMusicMap> entries) = 0;
    // As replaceAll, and the aliases stored (each replacing the record of its production code) in
    // the same write transaction: a failure keeps the old rows and the old records.
    virtual QCoro::Task<void> replaceAllAndStoreAliases(
        std::vector<LocSitMusicMap> entries, std::vector<Alias> aliases)
        = 0;
    // The rows of the given pairs replaced by the entries in one write transaction; with no pairs
    // the entries are only added.
    virtual QCoro::Task<void> replaceEntriesForIndexes(
        std::vector<LocSitIndex> indexes, std::vector<LocSitMusicMap> entries)
        = 0;
    // Makes writes committed elsewhere visible to the next read.
    virtual QCoro::Task<void> refresh() = 0;
};

} // namespace sonorell
