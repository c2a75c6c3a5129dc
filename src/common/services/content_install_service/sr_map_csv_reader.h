#pragma once

#include "common/models/locsit_music_map/locsit_music_map_factory.h"
#include "common/utils/csv/csv_cell.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

#include <qcoro/qcorotask.h>

namespace sonorell {

class IAliasService;

// Reads the music-map CSV files of map packages and of stored private maps. Each file is read in
// memory: nothing is written beside it or into a shared temporary folder.
class SRMapCsvReader {
public:
    static constexpr const char* kTypeName = "SRMapCsvReader";
    // Far above any map file; a larger one fails the read before it is held in memory.
    static constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;

    SRMapCsvReader() = delete;

    // The rows of one file: strict UTF-8, every line end read as CR LF. A file that cannot be
    // read, is too large or is not UTF-8 raises.
    static QList<CsvRow> readRows(const QString& csvFile);

    // The entries of a package's files in order. A file of fewer than two rows is a contract
    // violation; each file logs "<logLabel>. <file>, Entries: <number of rows>".
    static QCoro::Task<QList<LocSitMusicMap>> readEntries(LocSitMusicMapFactory& factory,
        QStringList csvFiles, std::int64_t priority, QString variantName,
        LocSitMusicMapFactory::ResolveAliasId resolveAliasId, QString logLabel);

    // The production code of a back-end alias named by a map row: from the catalogue's index when
    // it has one, else from the run's downloaded alias model; empty codes count as none. Never
    // starts a catalogue refresh.
    static QCoro::Task<std::optional<QString>> resolveAliasProductionCode(
        IAliasService& aliasService, std::int64_t aliasId);
};

} // namespace sonorell
