#pragma once

#include "common/models/locsit_music_map/locsit_music_map.h"
#include "common/utils/csv/csv_cell.h"

#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace sonorell {

// Builds map entries from the rows of one map CSV file. The column positions of the file being
// read are kept in the factory, and a read waits for the alias resolver in between, so one
// factory reads one file at a time.
class LocSitMusicMapFactory {
public:
    // A back-end alias id to that alias's production code, or none.
    using ResolveAliasId = std::function<QCoro::Task<std::optional<QString>>(std::int64_t aliasId)>;

    LocSitMusicMapFactory();

    // rows: the file's rows, the header first. Rows that cannot be used are skipped and reported
    // after the others through contract checks; a header without the situation or distance
    // column, a row too short to reach them, a situation that is not a text or a distance that
    // is not a number fail the whole read.
    QCoro::Task<QList<LocSitMusicMap>> createFromCsv(
        QList<CsvRow> rows, std::int64_t priority, QString variantName, ResolveAliasId resolveAliasId);

private:
    enum Column {
        locationAliasId,
        situation,
        musicAliasId,
        distance,
        locationAliasName,
        locationProductionCode,
        musicAliasName,
        musicProductionCode,
        locationAliasProductionCode,
        musicAliasProductionCode,
        columnCount
    };
    using Cache = QHash<std::int64_t, std::optional<QString>>;

    void readHeader(const CsvRow& header);
    const CsvCell* cellAt(const CsvRow& row, Column column) const;
    const CsvCell& requiredCell(const CsvRow& row, Column column, const QString& variantName) const;
    std::optional<QString> trimmedText(const CsvRow& row, Column column) const;
    QString cellForLog(const CsvRow& row, Column column) const;
    QCoro::Task<std::optional<QString>> productionCode(const CsvRow& row, Column codeColumn,
        Column otherCodeColumn, Column idColumn, Cache& cache, const ResolveAliasId& resolveAliasId) const;

    std::array<std::optional<qsizetype>, columnCount> m_positions;
};

} // namespace sonorell
