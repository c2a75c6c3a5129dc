/*
 * Turns the rows of a music map file into entries. The first row is the header and fixes where
 * each column lies; the later rows are read through those positions. Production codes come from
 * the row itself or, failing that, from a lookup of the alias id, which makes the work
 * asynchronous. Some bad rows stop the read at once, some are noted and judged after the loop, and
 * rows with unresolved codes are logged and left out. The positions are member state, so one
 * factory must not read two files at the same time.
 */
#include "common/models/locsit_music_map/locsit_music_map_factory.h"

#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/utils/csv/csv_exceptions.h"
#include "utils/contracts.h"
#include "utils/logger/logger.h"

namespace sonorell {

namespace {

// In the order of the factory's columns.
const std::array<QString, 10>& columnNames()
{
    // Indexed by column number, so a name moved here without its enumerator would be matched to
    // the wrong column.
    static const std::array<QString, 10> names { QStringLiteral("locationAliasId"),
        QStringLiteral("situation"), QStringLiteral("musicAliasId"), QStringLiteral("distance"),
        QStringLiteral("locationAliasName"), QStringLiteral("locationProductionCode"),
        QStringLiteral("musicAliasName"), QStringLiteral("musicProductionCode"),
        QStringLiteral("locationAliasProductionCode"), QStringLiteral("musicAliasProductionCode") };
    return names;
}

// The canonical order starts with location id, situation, music id and distance; a row of three
// cells cannot hold these.
constexpr qsizetype kMinimumCells = 4;

} // namespace

LocSitMusicMapFactory::LocSitMusicMapFactory()
{
    // The canonical column order; the two production-code columns have no place in it.
    for (int column = locationAliasId; column <= musicProductionCode; ++column) {
        // Reading a header replaces all of these positions, including those of columns the header
        // lacks.
        m_positions[column] = column;
    }
}

// The arguments are taken by value so that they live in the coroutine and survive its suspensions.
QCoro::Task<QList<LocSitMusicMap>> LocSitMusicMapFactory::createFromCsv(
    QList<CsvRow> rows, std::int64_t priority, QString variantName, ResolveAliasId resolveAliasId)
{
    if (rows.isEmpty()) {
        throw FormatException(QStringLiteral("SRMap file has no header row. VariantName: ") + variantName);
    }
    readHeader(rows.first());

    QList<LocSitMusicMap> result;
    // Lives for one call, so an alias id shared by many rows is looked up once per file.
    Cache cache;
    bool missingValues = false;
    bool tooFewColumns = false;
    for (qsizetype index = 1; index < rows.size(); ++index) {
        const CsvRow& row = rows[index];
        // Noted rather than thrown, so the loop goes on and the file is judged at the end.
        if (row.size() < kMinimumCells) {
            tooFewColumns = true;
            continue;
        }
        // Throws at once if the header lacks the column or the row ends before it. With distance
        // as the seventh column, a row of five cells passes the count above and fails here.
        const CsvCell& situationCell = requiredCell(row, situation, variantName);
        const CsvCell& distanceCell = requiredCell(row, distance, variantName);
        if (!situationCell.hasValue() || !distanceCell.hasValue()) {
            missingValues = true;
            continue;
        }
        const std::optional<QString> locationCode = co_await productionCode(
            row, locationAliasProductionCode, locationProductionCode, locationAliasId, cache, resolveAliasId);
        const std::optional<QString> musicCode = co_await productionCode(
            row, musicAliasProductionCode, musicProductionCode, musicAliasId, cache, resolveAliasId);
        // Sets no flag, unlike the two skips above, so the file is still accepted if other rows
        // give entries.
        if (!locationCode || !musicCode) {
            Logger().warning(LogModule::installer,
                QStringLiteral("SRMap row skipped - no production code column and the alias id cannot be "
                               "resolved. LocationAliasId:")
                    + cellForLog(row, locationAliasId) + QStringLiteral(", MusicAliasId:")
                    + cellForLog(row, musicAliasId) + QStringLiteral(", VariantName:") + variantName);
            continue;
        }
        // Tested after the codes, so a numeric situation in a row with unresolved codes is skipped
        // with the rest of that row and does not end the read.
        if (!situationCell.isText()) {
            throw CsvCellTypeError(QStringLiteral("The situation must be a text, not the number ")
                + situationCell.text() + QStringLiteral(". VariantName: ") + variantName);
        }
        double distanceValue = 0.0;
        // A whole number such as 3 becomes 3.0; a cell that is neither integer nor real ends the
        // read.
        if (const auto integer = distanceCell.integer()) {
            distanceValue = static_cast<double>(*integer);
        } else if (const auto real = distanceCell.real()) {
            distanceValue = *real;
        } else {
            throw ArgumentError(QStringLiteral("Value is not a valid number: ") + distanceCell.text());
        }
        result.append(LocSitMusicMap(*locationCode, situationCell.text(), *musicCode, distanceValue,
            trimmedText(row, locationAliasName), trimmedText(row, musicAliasName), priority, variantName));
    }

    // The order decides which message appears: a file whose data rows all have three cells is
    // reported as having no parseable entries, not as having too few columns.
    Contracts::require(!result.isEmpty(),
        QStringLiteral("SRMap file contains no parseable entries. VariantName: ") + variantName);
    Contracts::require(!missingValues,
        QStringLiteral("At least one line is missing mandatory values. VariantName: ") + variantName);
    Contracts::require(!tooFewColumns,
        QStringLiteral("At least one line contains too few columns. VariantName: ") + variantName);
    co_return result;
}

void LocSitMusicMapFactory::readHeader(const CsvRow& header)
{
    for (const CsvCell& cell : header) {
        // Applies to the whole header before any matching, so a number over an unused column is
        // refused too.
        if (cell.isNumber()) {
            throw CsvCellTypeError(
                QStringLiteral("A header cell must be a text, not the number ") + cell.text());
        }
    }
    for (int column = 0; column < columnCount; ++column) {
        // Without this, a column missing from the header would keep its position from the
        // constructor or an earlier file.
        m_positions[column].reset();
        for (qsizetype position = 0; position < header.size(); ++position) {
            // Matches the exact text, and the first of repeated titles wins. The header
            // "situation, distance" without the space puts situation at 0 and distance at 1,
            // whatever their canonical places.
            if (header[position].hasValue() && header[position].text() == columnNames()[column]) {
                m_positions[column] = position;
                break;
            }
        }
    }
}

const CsvCell* LocSitMusicMapFactory::cellAt(const CsvRow& row, Column column) const
{
    const std::optional<qsizetype> position = m_positions[column];
    // Null covers both a column absent from the header and a row too short to reach it. The
    // pointer leads into the row and is valid as long as the row is.
    return position && *position < row.size() ? &row[*position] : nullptr;
}

const CsvCell& LocSitMusicMapFactory::requiredCell(
    const CsvRow& row, Column column, const QString& variantName) const
{
    // Checked apart from cellAt, whose null would not tell a missing column from a short row.
    if (!m_positions[column]) {
        throw FormatException(QStringLiteral("SRMap header has no column \"") + columnNames()[column]
            + QStringLiteral("\". VariantName: ") + variantName);
    }
    const CsvCell* cell = cellAt(row, column);
    if (cell == nullptr) {
        throw FormatException(QStringLiteral("SRMap row ends before the column \"") + columnNames()[column]
            + QStringLiteral("\". VariantName: ") + variantName);
    }
    return *cell;
}

std::optional<QString> LocSitMusicMapFactory::trimmedText(const CsvRow& row, Column column) const
{
    const CsvCell* cell = cellAt(row, column);
    if (cell == nullptr) {
        return std::nullopt;
    }
    // A blank cell counts as absent, so optional names become nullopt and a blank code lets the
    // next source be tried.
    QString text = cell->text().trimmed();
    return text.isEmpty() ? std::nullopt : std::optional<QString>(std::move(text));
}

QString LocSitMusicMapFactory::cellForLog(const CsvRow& row, Column column) const
{
    const CsvCell* cell = cellAt(row, column);
    return cell != nullptr ? cell->toString() : QStringLiteral("null");
}

// Tries the first code column, then the second, then the alias id, and gives nullopt if none
// yields text. The references stay valid across the lookup because createFromCsv keeps their
// targets while it awaits the result.
QCoro::Task<std::optional<QString>> LocSitMusicMapFactory::productionCode(const CsvRow& row,
    Column codeColumn, Column otherCodeColumn, Column idColumn, Cache& cache,
    const ResolveAliasId& resolveAliasId) const
{
    if (auto code = trimmedText(row, codeColumn)) {
        co_return code;
    }
    if (auto code = trimmedText(row, otherCodeColumn)) {
        co_return code;
    }
    const CsvCell* idCell = cellAt(row, idColumn);
    const std::optional<std::int64_t> aliasId = idCell != nullptr ? idCell->integer() : std::nullopt;
    if (!aliasId) {
        co_return std::nullopt;
    }
    auto cached = cache.constFind(*aliasId);
    if (cached == cache.constEnd()) {
        std::optional<QString> resolved = co_await resolveAliasId(*aliasId);
        // A lookup without result is stored as well, so the same id is not asked for again. The
        // iterator is taken anew from insert because the old one pointed at the end.
        cached = cache.insert(*aliasId, std::move(resolved));
    }
    if (!cached.value()) {
        co_return std::nullopt;
    }
    // The cache keeps the code as it was resolved; trimming happens on each use, and a blank code
    // counts as unresolved.
    QString code = cached.value()->trimmed();
    co_return code.isEmpty() ? std::nullopt : std::optional<QString>(std::move(code));
}

} // namespace sonorell
