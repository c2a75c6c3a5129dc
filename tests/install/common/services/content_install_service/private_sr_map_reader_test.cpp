/*
 * Stores private maps as aliases with csv folders, lets the reader turn them into entries, and
 * compares rows, warnings and reported errors. A row is written as its fields followed by "@" and
 * the priority of its map. Maps that cannot be read are left out while the others still come
 * through. The last test covers the reader's other job, finding the production code for an alias
 * id.
 */
#include "map_install_fixture.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

using PrivateSRMapReaderTest = MapInstallTest;

TEST_F(PrivateSRMapReaderTest, MapsWithoutFolderOrCsvFilesContributeNothingWithAWarning)
{
    // With no files given, this map gets no folder on disk, which leads to a different warning
    // from a folder that holds no csv.
    storePrivateMap("MAP-N", "PRIV-NOFOLDER", "No folder", "1", {});
    // The suffix is matched by case: deep/map.CSV does not count as a csv file, so the folder is
    // treated as having none.
    storePrivateMap("MAP-E", "PRIV-EMPTY", "No csv", "1", { { "notes.txt", "x" }, { "deep/map.CSV", "x" } });

    EXPECT_TRUE(waitForTask(reader->readAllPrivateEntries()).isEmpty());
    const QString root = parts.contentPath() + QStringLiteral("/private/");
    EXPECT_EQ(linesWith(QStringLiteral("has no stored csv")),
        (QStringList {
            "W: [C:PrivateSRMapReader] [Installer] Private srmap \"No csv\" has no stored csv files: " + root
                + "PRIV-EMPTY",
            "W: [C:PrivateSRMapReader] [Installer] Private srmap \"No folder\" has no stored csv directory: "
                + root + "PRIV-NOFOLDER" }));
    EXPECT_TRUE(reportedTexts().isEmpty());
}

TEST_F(PrivateSRMapReaderTest, ReadsEveryCsvBelowTheFolderAndSkipsAMapItCannotRead)
{
    // Two aliases of one map: the higher priority counts, a missing tag counts -99.
    storePrivateMap("MAP-A1", "PRIV-A", "Map A", "3",
        { { "a.csv", mapCsv({ "Forest,relaxed,A1,1" }) },
            { "sub/deeper/b.csv", mapCsv({ "Cave,relaxed,A2,1" }).replace("\r\n", "\n") } });
    // Adds a second alias to PRIV-A without files. Of the priorities 3, 7 and none, 7 wins and is
    // applied to the rows stored with MAP-A1.
    storePrivateMap("MAP-A2", "PRIV-A", "Map A", "7", {});
    storePrivateMap("MAP-A3", "PRIV-A", "Map A", {}, {});
    // The byte 0xC3 opens a two-byte UTF-8 sequence that 0x28 cannot continue, so bad.csv fails to
    // decode. The Hill row of good.csv is missing from the result as well: one bad file drops the
    // whole map.
    storePrivateMap("MAP-B", "PRIV-B", "Map B", "1",
        { { "good.csv", mapCsv({ "Hill,relaxed,B1,1" }) }, { "bad.csv", QByteArray("\xc3\x28,x") } });
    storePrivateMap("MAP-C", "PRIV-C", "Map C", {}, { { "c.csv", mapCsv({ "Road,relaxed,C1,1" }) } });
    // A linked file and a linked folder are not read.
    const QString outside = parts.outsidePath() + QStringLiteral("/outside");
    ASSERT_TRUE(QDir().mkpath(outside));
    writeContent("../outside/o.csv", mapCsv({ "Linked,relaxed,X,1" }));
    // If links were followed, rows starting with "Linked" would turn up under PRIV-C.
    ASSERT_TRUE(QFile::link(outside, parts.contentPath() + "/private/PRIV-C/linked"));
    ASSERT_TRUE(QFile::link(outside + "/o.csv", parts.contentPath() + "/private/PRIV-C/o.csv"));

    // Taken before the first read so that the tree can be compared afterwards.
    const QMap<QString, QByteArray> stored = treeOf(parts.contentPath());

    // The Cave row comes from a file two folders down whose line ends are plain "\n", so both line
    // endings are accepted.
    EXPECT_EQ(rowsOf(waitForTask(reader->readAllPrivateEntries())),
        (QStringList { "Forest/relaxed/A1@7", "Cave/relaxed/A2@7", "Road/relaxed/C1@-99" }));
    EXPECT_EQ(reportedTexts(), QStringList { "FormatException: CSV text is not valid UTF-8" });
    EXPECT_EQ(log.messagesContaining(QStringLiteral("Could not read private srmap \"Map B\"")).size(), 1);
    const QStringList reads = log.messages().filter(QStringLiteral("Read private srmap"));
    EXPECT_EQ(reads,
        (QStringList {
            "[C:PrivateSRMapReader] [Installer] Read private srmap \"Map A\" (prio:7, entries:2) from disk",
            "[C:PrivateSRMapReader] [Installer] Read private srmap \"Map C\" (prio:-99, entries:1) from "
            "disk" }));

    // Reading leaves the stored folders as they were.
    EXPECT_EQ(treeOf(parts.contentPath()), stored);

    // The argument lists maps to leave out; without PRIV-A and PRIV-B just the Road row remains.
    EXPECT_EQ(rowsOf(waitForTask(reader->readAllPrivateEntries({ "PRIV-A", "PRIV-B" }))),
        QStringList { "Road/relaxed/C1@-99" });
}

// The catalogue has precedence, and the models saved during the run fill in where it has no
// answer.
TEST_F(PrivateSRMapReaderTest, ResolvesAliasIdsByTheCatalogueIndexThenTheRunsModels)
{
    const auto alias = [](qint64 id, const QString& code) {
        return CatalogueAlias { id, { QStringLiteral("aliasProductionCode=") + code } };
    };
    waitForTask(parts.service->saveDownloadedOwnedAliasModels(
        { modelOf(alias(21, "RUN-21")), modelOf(alias(22, "RUN-22")), modelOf(alias(23, "RUN-23")) }));
    const auto resolve = [&](qint64 id) { return waitForTask(reader->resolveAliasProductionCode(id)); };

    // Without an index the catalogue is not asked for one.
    EXPECT_EQ(resolve(21), QStringLiteral("RUN-21"));
    EXPECT_EQ(backend.count(QStringLiteral("/api/v1/aliases")), 0);

    // An entry that is in the index but carries no tags, hence no production code.
    CatalogueAlias noCode = alias(23, "");
    noCode.tags.clear();
    publish(Catalogue().add(alias(21, "CAT-21")).add(noCode).add(alias(24, "CAT-24")));
    // Id 21 is known to both sides and takes the catalogue's code. Id 22 is missing from the
    // catalogue and 23 has no code there, so both fall back to the run's models. Id 24 exists in
    // the catalogue alone, and 25 nowhere.
    EXPECT_EQ(resolve(21), QStringLiteral("CAT-21"));
    EXPECT_EQ(resolve(22), QStringLiteral("RUN-22"));
    EXPECT_EQ(resolve(23), QStringLiteral("RUN-23"));
    EXPECT_EQ(resolve(24), QStringLiteral("CAT-24"));
    EXPECT_EQ(resolve(25), std::nullopt);
}

} // namespace
