/*
 * Checks how rows of a CSV file become music map entries. The fixture parses the text, or takes
 * rows made by hand, and waits for the factory's task; aliases is the table its resolver answers
 * from, and resolved records the ids asked for. Problems surface in three ways that the tests keep
 * apart: a report logged once per file, a warning for each skipped row, and an exception that ends
 * the read. GoogleTest builds a new fixture for each test, so the log, the table and the record
 * start empty.
 */
#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/models/locsit_music_map/locsit_music_map_factory.h"
#include "common/utils/csv/csv_exceptions.h"
#include "common/utils/csv/csv_reader.h"
#include "common/utils/task_utils.h"
#include "support/log_capture.h"

#include <QMap>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// The line break is included so that tests can append rows directly. Counted from 0, the location
// name is column 4, the codes are columns 5 and 7, and the two alias production code columns are
// absent.
const QString kCanonicalHeader
    = QStringLiteral("locationAliasId,situation,musicAliasId,distance,locationAliasName,"
                     "locationProductionCode,musicAliasName,musicProductionCode\r\n");

class LocSitMusicMapFactoryTest : public ::testing::Test {
protected:
    QList<LocSitMusicMap> read(const QString& csv)
    {
        // The 3 and "V" are the same for every read; they return in the expected entries, and V
        // also in the log texts.
        return waitForTask(factory.createFromCsv(CsvReader::parse(csv), 3, QStringLiteral("V"), resolver()));
    }
    QList<LocSitMusicMap> readRows(QList<CsvRow> rows)
    {
        return waitForTask(factory.createFromCsv(std::move(rows), 3, QStringLiteral("V"), resolver()));
    }
    LocSitMusicMapFactory::ResolveAliasId resolver()
    {
        // A coroutine lambda reaches its captures through the closure, so the function object must
        // outlive the task. The temporary lasts until the end of the calling statement, and
        // waitForTask has returned by then.
        return [this](std::int64_t aliasId) -> QCoro::Task<std::optional<QString>> {
            // Recorded before the lookup, so ids without an alias are listed too.
            resolved.append(aliasId);
            co_return aliases.contains(aliasId) ? std::optional<QString>(aliases.value(aliasId))
                                                : std::nullopt;
        };
    }
    QStringList reports() const { return log.messagesContaining(QStringLiteral("Assertion failed")); }
    QStringList skipped() const { return log.messagesContaining(QStringLiteral("SRMap row skipped")); }

    // Declared before the factory, so capturing starts before the factory is built and ends after
    // it is destroyed.
    InitialisedLogCapture log;
    LocSitMusicMapFactory factory;
    QMap<std::int64_t, QString> aliases;
    QList<std::int64_t> resolved;
};

QStringList musicCodes(const QList<LocSitMusicMap>& entries)
{
    QStringList codes;
    for (const LocSitMusicMap& entry : entries) {
        codes << entry.musicAliasProductionCode();
    }
    return codes;
}

} // namespace

TEST_F(LocSitMusicMapFactoryTest, HeaderOnlyGivesNoEntriesAndReportsIt)
{
    // A header without rows is a valid, empty file: it is reported but does not throw, unlike the
    // empty text in the next test.
    EXPECT_TRUE(read(kCanonicalHeader).isEmpty());
    ASSERT_EQ(reports().size(), 1);
    EXPECT_TRUE(
        reports()[0].contains(QStringLiteral("SRMap file contains no parseable entries. VariantName: V")));
}

TEST_F(LocSitMusicMapFactoryTest, AFileWithoutRowsFails)
{
    EXPECT_THROW(read(QString()), FormatException);
}

TEST_F(LocSitMusicMapFactoryTest, BuildsEntriesFromTheCodeColumnsWithTrimmedCodesAndNames)
{
    const auto entries
        = read(QStringLiteral("locationAliasId,situation,musicAliasId,distance,locationAliasName,"
                              "locationProductionCode,musicAliasName,musicProductionCode,"
                              "locationAliasProductionCode,musicAliasProductionCode\r\n"
                              "1, relaxed ,2,2,  Harbour ,  L-1  ,,M-fallback, ,M-1\r\n"
                              "1,action,2,0.5,,0123,Storm,0456,,\r\n"));
    ASSERT_EQ(entries.size(), 2);
    // The location code falls back to the other column; the situation stays as written.
    EXPECT_EQ(entries[0],
        LocSitMusicMap(QStringLiteral("L-1"), QStringLiteral(" relaxed "), QStringLiteral("M-1"), 2.0,
            QStringLiteral("Harbour"), std::nullopt, 3, QStringLiteral("V")));
    // Codes are the cells' own texts, leading zeros included.
    EXPECT_EQ(entries[1],
        LocSitMusicMap(QStringLiteral("0123"), QStringLiteral("action"), QStringLiteral("0456"), 0.5,
            std::nullopt, QStringLiteral("Storm"), 3, QStringLiteral("V")));
    // The rows do carry alias ids, but a code found in the file makes asking for them unnecessary.
    EXPECT_TRUE(resolved.isEmpty());
    EXPECT_TRUE(reports().isEmpty());
}

TEST_F(LocSitMusicMapFactoryTest, ShortRowsAreReportedAfterTheOtherEntriesAreBuilt)
{
    const auto entries = read(kCanonicalHeader
        + QStringLiteral("1,relaxed,2,1,,L1,,M1\r\n"
                         "1,relaxed,2\r\n"
                         "\r\n"
                         "1,action,2,1,,L1,,M2\r\n"));
    // Neither the row with three cells nor the blank line yields an entry, and the row after them
    // is still read. One report serves the whole file.
    EXPECT_EQ(musicCodes(entries), (QStringList { "M1", "M2" }));
    ASSERT_EQ(reports().size(), 1);
    EXPECT_TRUE(
        reports()[0].contains(QStringLiteral("At least one line contains too few columns. VariantName: V")));
}

TEST_F(LocSitMusicMapFactoryTest, CellsWithoutValueAreReportedAsMissingValues)
{
    // Cells without a value are made by hand here. They differ from fromField(""), an empty text,
    // which the name columns below hold without being reported.
    const auto header = CsvReader::parse(kCanonicalHeader)[0];
    auto row = [](CsvCell situation, CsvCell distance) {
        return CsvRow { CsvCell::fromField("1"), situation, CsvCell::fromField("2"), distance,
            CsvCell::fromField(""), CsvCell::fromField("L1"), CsvCell::fromField(""),
            CsvCell::fromField("M1") };
    };
    const auto entries = readRows(
        { header, row(CsvCell(), CsvCell::fromField("1")), row(CsvCell::fromField("relaxed"), CsvCell()),
            row(CsvCell::fromField("relaxed"), CsvCell::fromField("1")) });
    EXPECT_EQ(entries.size(), 1);
    // Two rows lack a value, yet there is one report, and the complete third row still becomes an
    // entry.
    ASSERT_EQ(reports().size(), 1);
    EXPECT_TRUE(reports()[0].contains(
        QStringLiteral("At least one line is missing mandatory values. VariantName: V")));
}

TEST_F(LocSitMusicMapFactoryTest, ResolvesEachAliasIdOncePerFile)
{
    aliases = { { 10, QStringLiteral(" LOC ") }, { 20, QStringLiteral("MUS") } };
    // Four cells are enough for a row. The code columns lie beyond its end, so both codes come
    // from the resolver, and " LOC " is trimmed like a cell.
    const auto entries = read(kCanonicalHeader
        + QStringLiteral("10,relaxed,20,1\r\n"
                         "10,action,20,2\r\n"));
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[1].locationAliasProductionCode(), QStringLiteral("LOC"));
    EXPECT_EQ(entries[1].musicAliasProductionCode(), QStringLiteral("MUS"));
    // Both rows use the ids 10 and 20, but each is asked for once, the location first.
    EXPECT_EQ(resolved, (QList<std::int64_t> { 10, 20 }));
}

TEST_F(LocSitMusicMapFactoryTest, RowsWhoseAliasIdCannotBeResolvedAreSkippedWithAWarning)
{
    aliases = { { 10, QStringLiteral("LOC") } };
    // In the last row the location comes from the answer already obtained for 10, and the music
    // code stands in the file, so 20 is not asked for.
    const auto entries = read(kCanonicalHeader
        + QStringLiteral("10,relaxed,012,1\r\n"
                         "10,action,012,1\r\n"
                         "10,combat,M-x,1\r\n"
                         "10,relaxed,20,1,,,,MUS\r\n"));
    EXPECT_EQ(musicCodes(entries), QStringList { "MUS" });
    // A cell that is no integer is never resolved; the unresolved id is asked once.
    EXPECT_EQ(resolved, (QList<std::int64_t> { 10, 12 }));
    // Each skipped row has its own warning. It quotes the cell as written, 012, although the id
    // asked for was 12.
    EXPECT_EQ(skipped(),
        (QStringList { "[Installer] SRMap row skipped - no production code column and the alias id cannot be "
                       "resolved. LocationAliasId:10, MusicAliasId:012, VariantName:V",
            "[Installer] SRMap row skipped - no production code column and the alias id cannot be "
            "resolved. LocationAliasId:10, MusicAliasId:012, VariantName:V",
            "[Installer] SRMap row skipped - no production code column and the alias id cannot be "
            "resolved. LocationAliasId:10, MusicAliasId:M-x, VariantName:V" }));
    EXPECT_TRUE(reports().isEmpty());
}

TEST_F(LocSitMusicMapFactoryTest, AColumnTheFileLacksIsLoggedAsNull)
{
    // The music code is present, but the file has neither an id nor a code column for the
    // location, so the row cannot be completed.
    const auto entries = read(QStringLiteral("situation,musicAliasId,distance,musicProductionCode\r\n"
                                             "relaxed,7,1,M1\r\n"));
    EXPECT_TRUE(entries.isEmpty());
    EXPECT_EQ(skipped(),
        QStringList { "[Installer] SRMap row skipped - no production code column and the alias id "
                      "cannot be resolved. LocationAliasId:null, MusicAliasId:7, VariantName:V" });
}

TEST_F(LocSitMusicMapFactoryTest, EachHeaderPlacesAllColumnsAndTheFirstMatchCounts)
{
    const auto entries
        = read(QStringLiteral("distance,musicProductionCode,situation,situation,locationProductionCode\r\n"
                              "4,M1,relaxed,action,L1\r\n"));
    ASSERT_EQ(entries.size(), 1);
    // Two columns are called situation; the left one, holding "relaxed", is used. The alias id
    // columns may be missing because both codes are given.
    EXPECT_EQ(entries[0].situation(), QStringLiteral("relaxed"));
    EXPECT_EQ(entries[0].distance(), 4.0);
    EXPECT_EQ(entries[0].locationAliasProductionCode(), QStringLiteral("L1"));
    // The canonical places are gone after that header: column 4 is no name any more.
    EXPECT_EQ(entries[0].locationAliasName(), std::nullopt);

    // The next file read by the same factory has its own places.
    const auto next = read(kCanonicalHeader + QStringLiteral("1,action,2,1,Hall,L2,,M2\r\n"));
    ASSERT_EQ(next.size(), 1);
    EXPECT_EQ(next[0].locationAliasName(), QStringLiteral("Hall"));
}

TEST_F(LocSitMusicMapFactoryTest, ADistanceThatIsNoNumberFailsTheRead)
{
    // The second value leaves the cell empty. That is still a text that fails to convert, not a
    // missing value, so the read throws and the message ends right after the colon and space.
    for (const QString& distance : { QStringLiteral("far"), QString() }) {
        try {
            read(kCanonicalHeader + QStringLiteral("1,relaxed,2,%1,,L1,,M1\r\n").arg(distance));
            ADD_FAILURE() << "no error for " << distance.toStdString();
        } catch (const ArgumentError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("Value is not a valid number: ") + distance);
        }
    }
}

TEST_F(LocSitMusicMapFactoryTest, MalformedFilesFailTheWholeRead)
{
    struct Case {
        const char* name;
        QString csv;
    };
    // Column names are matched with their case, so "Situation" and "Distance" count as absent. In
    // the last case distance is column 5 and the row ends at column 3; with four cells it is not a
    // short row, so it fails instead of being counted.
    const Case formatCases[] = {
        // Short rows are only counted; the first long row needs the situation column.
        { "no situation column",
            QStringLiteral("locationAliasId,Situation,musicAliasId,distance\r\n"
                           "1,relaxed\r\n"
                           "1,relaxed,2,1\r\n") },
        { "no distance column",
            QStringLiteral("locationAliasId,situation,musicAliasId,Distance\r\n1,relaxed,2,1\r\n") },
        { "row too short to reach the distance",
            QStringLiteral("locationAliasId,situation,musicAliasId,x,y,distance\r\n1,relaxed,2,1\r\n") },
    };
    for (const Case& c : formatCases) {
        EXPECT_THROW(read(c.csv), FormatException) << c.name;
    }
    // A situation written as 2 is a number cell, not text, and is refused by type.
    EXPECT_THROW(read(kCanonicalHeader + QStringLiteral("1,2,2,1,,L1,,M1\r\n")), CsvCellTypeError);
    // The same holds for a header: the column named 1 is a number where a name is needed.
    EXPECT_THROW(read(QStringLiteral("situation,distance,1\r\nrelaxed,1,2,3\r\n")), CsvCellTypeError);
}
