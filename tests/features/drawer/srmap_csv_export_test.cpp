/*
 * Checks the export of the music map table to a CSV file, by comparing the bytes written with
 * stored reference files. Each test stores rows in a temporary database, exports into a temporary
 * folder at a fixed virtual time and reads the file back. The time fixes the file name and the
 * folder is passed as a callback, so every path is known in advance. Failure and repeated export
 * are checked through the folder's listing as well.
 */
#include "common/models/locsit_music_map/locsit_music_map_schema.h"
#include "common/persistence/db.h"
#include "features/drawer/utils/srmap_csv_export.h"
#include "support/raised.h"
#include "support/temp_db.h"
#include "support/virtual_timers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// A file that cannot be opened is recorded as a failure, but the test goes on with empty bytes, so
// a failed comparison may follow from it.
QByteArray golden(const char* name)
{
    QFile file(QStringLiteral(SONORELL_TEST_DATA_DIR "/srmap_csv/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// Converts local wall time to milliseconds since the epoch. The export names its files in local
// time, so 09:05:07 gives the same name in any time zone.
std::chrono::milliseconds localTime(int year, int month, int day, int hour, int minute, int second)
{
    return std::chrono::milliseconds(
        QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::LocalTime).toMSecsSinceEpoch());
}

// The clock stands still at 2026-02-03 09:05:07.000 unless a test advances it, so repeated exports
// get the same name.
class SRMapCsvExportTest : public ::testing::Test {
protected:
    void store(const std::vector<LocSitMusicMapSchema>& rows)
    {
        db->write([&] {
            for (const LocSitMusicMapSchema& row : rows) {
                db->add(row);
            }
        });
    }
    QString exportNow()
    {
        return SRMapCsvExport::exportTo(*db, clock, [this] { return downloads.path(); });
    }

    TempDb temp;
    std::unique_ptr<Db> db = Db::open(temp.config(locSitMusicMapSchemaConfig()));
    QTemporaryDir downloads;
    VirtualTimers clock { localTime(2026, 2, 3, 9, 5, 7) };
};

TEST_F(SRMapCsvExportTest, AnEmptyTableGivesTheHeaderLineOnly)
{
    const QString path = exportNow();
    EXPECT_EQ(path, downloads.path() + QStringLiteral("/srmap_export_2026-02-03_09-05-07.csv"));
    EXPECT_EQ(contentOf(path), golden("empty.csv"));
}

// Both names absent, distances 0.25 and 2, a name with quotes and a comma, a name beyond ASCII
// (UTF-8 without byte-order mark), in the database's order.
TEST_F(SRMapCsvExportTest, RowsAreWrittenInDatabaseOrderAsTheGoldenFile)
{
    // The rows are neither sorted by id nor by distance, so an export that sorted them could not
    // match the reference by chance.
    store({
        LocSitMusicMapSchema(QStringLiteral("L-TAVERN"), QStringLiteral("relaxed"), QStringLiteral("M-LUTE"),
            0.25, QStringLiteral("Tavern"), QStringLiteral("Lute")),
        LocSitMusicMapSchema(QStringLiteral("L-TAVERN"), QStringLiteral("action"), QStringLiteral("M-DRUMS"),
            2, std::nullopt, std::nullopt),
        LocSitMusicMapSchema(QStringLiteral("L-KEEP"), QStringLiteral("suspense"), QStringLiteral("M-HORN"),
            3.5, QStringLiteral("The \"Black\", Keep"), QStringLiteral("Horn, low")),
        LocSitMusicMapSchema(QStringLiteral("L-CAVE"), QStringLiteral("relaxed"), QStringLiteral("M-DRIP"),
            0.1, QStringLiteral("H\u00f6hle"), std::nullopt),
    });

    const QByteArray written = contentOf(exportNow());

    EXPECT_EQ(written, golden("rows.csv"));
    // Spells out two rules that the reference file would hide: a whole distance keeps a decimal, 2
    // becoming 2.0, and an absent name is written as an empty quoted string.
    EXPECT_TRUE(written.contains("\"M-DRUMS\",2.0,\"\",\"\"\n"));
}

TEST_F(SRMapCsvExportTest, FileNamesPadAllButTheYear)
{
    // The first case pads month, day and time to two digits, and the last shows that year 987 is
    // not padded to 0987.
    const struct {
        QDateTime time;
        const char* name;
    } cases[] = {
        { QDateTime(QDate(2026, 2, 3), QTime(9, 5, 7)), "srmap_export_2026-02-03_09-05-07.csv" },
        { QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)), "srmap_export_2026-12-31_23-59-59.csv" },
        { QDateTime(QDate(987, 1, 1), QTime(0, 0, 0)), "srmap_export_987-01-01_00-00-00.csv" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SRMapCsvExport::fileName(c.time), QString::fromLatin1(c.name));
    }
}

TEST_F(SRMapCsvExportTest, ASecondExportInTheSameSecondReplacesTheFirst)
{
    const QString first = exportNow();
    store({ LocSitMusicMapSchema(QStringLiteral("L"), QStringLiteral("action"), QStringLiteral("M"), 1,
        QStringLiteral("l"), QStringLiteral("m")) });
    // From 09:05:07.000 to 09:05:07.400: the time has moved, but the name counts whole seconds.
    clock.advance(std::chrono::milliseconds(400));

    const QString second = exportNow();

    EXPECT_EQ(second, first);
    // The header appears once, so the second export replaced the file and did not append to it.
    EXPECT_EQ(contentOf(second), golden("empty.csv") + "\"L\",\"action\",\"M\",1.0,\"l\",\"m\"\n");
    // Hidden files are listed too, so a leftover temporary file would also be noticed.
    EXPECT_EQ(QDir(downloads.path()).entryList(QDir::Files | QDir::Hidden),
        QStringList { QFileInfo(first).fileName() });
}

TEST_F(SRMapCsvExportTest, AnUnwritableFolderRaisesAndLeavesNoFile)
{
    // A plain file where the folder should be: nothing can be created below it, not even as root.
    const QString blocked = downloads.filePath(QStringLiteral("blocked"));
    QFile placeholder(blocked);
    ASSERT_TRUE(placeholder.open(QIODevice::WriteOnly));
    placeholder.close();

    // The folder callback returns the path of the plain file, and the failure must reach the
    // caller as an SRException.
    EXPECT_TRUE(
        raisedAs<SRException>([&] { SRMapCsvExport::exportTo(*db, clock, [&] { return blocked; }); }));
    EXPECT_EQ(
        QDir(downloads.path()).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot),
        QStringList { QStringLiteral("blocked") });
}

} // namespace
