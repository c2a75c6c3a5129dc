/*
 * Checks the provider that stores which music belongs to a location and situation, using a
 * temporary database. Entries go in through bulkCreate or the replace calls and are read back with
 * getAll or read, then compared with asRows, since a row does not keep all fields of an entry. Row
 * order matters in these comparisons: rows are expected in the order they were inserted. The later
 * tests close the database or make inserts fail, to show when the provider touches it and that a
 * replacement is undone as a whole.
 */
#include "common/data_providers/locsit_music_map/db_locsit_music_data_provider.h"
#include "common/models/locsit_music_map/locsit_music_map_schema.h"
#include "common/persistence/db.h"
#include "common/utils/task_utils.h"
#include "support/registered_temp_db.h"
#include "utils/service_locator/service_locator.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// Sets a priority of 2 and the variant name "public" on purpose, so the tests can see that these
// two are lost on the way through the table. Names follow from the codes: "L1" gives "L1 name".
LocSitMusicMap entry(
    const QString& location, const QString& situation, const QString& music, double distance = 1.5)
{
    return LocSitMusicMap(location, situation, music, distance, location + QStringLiteral(" name"),
        music + QStringLiteral(" name"), 2, QStringLiteral("public"));
}

// The entry as a row gives it back: without priority and variant name.
LocSitMusicMap asRow(const LocSitMusicMap& e)
{
    return LocSitMusicMap(e.locationAliasProductionCode(), e.situation(), e.musicAliasProductionCode(),
        e.distance(), e.locationAliasName(), e.musicAliasName());
}

// Turns expected entries into what the table returns, keeping their order.
std::vector<LocSitMusicMap> asRows(const std::vector<LocSitMusicMap>& entries)
{
    std::vector<LocSitMusicMap> rows;
    for (const LocSitMusicMap& e : entries) {
        rows.push_back(asRow(e));
    }
    return rows;
}

class LocSitMusicDataProviderTest : public ::testing::Test {
protected:
    std::vector<LocSitMusicMap> all() { return waitForTask(provider->getAll()); }
    // The pair is the lookup key; several rows may share it.
    std::vector<LocSitMusicMap> read(const QString& location, const QString& situation)
    {
        return waitForTask(provider->read({ location, situation }));
    }

    // Must come before db and provider, because members are initialised in declaration order and
    // the registered database has to be in place when they are set up.
    RegisteredTempDb registered { locSitMusicMapSchemaConfig() };
    std::shared_ptr<Db> db = registered.db();
    std::shared_ptr<DbLocSitMusicDataProvider> provider = DbLocSitMusicDataProvider::instance();
};

// There is no uniqueness on the pair or the music: storing the same three entries twice gives six
// rows, the full list followed by itself. The third entry has no names, which covers rows with
// those fields unset.
TEST_F(LocSitMusicDataProviderTest, BulkCreateAlwaysAddsAndRowsComeBackWithoutPriorityAndVariantName)
{
    const std::vector<LocSitMusicMap> entries { entry(QStringLiteral("L1"), QStringLiteral("relaxed"),
                                                    QStringLiteral("M1")),
        entry(QStringLiteral("L1"), QStringLiteral("combat"), QStringLiteral("M2")),
        LocSitMusicMap(QStringLiteral("L2"), QStringLiteral("relaxed"), QStringLiteral("M3"), 0.25) };
    waitForTask(provider->bulkCreate(entries));
    waitForTask(provider->bulkCreate(entries));

    const std::vector<LocSitMusicMap> once = asRows(entries);
    std::vector<LocSitMusicMap> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(all(), twice);
    // The first entry went in with priority 2 and "public", so empty values here come from the
    // table, not from the input.
    EXPECT_FALSE(all().front().priority());
    EXPECT_FALSE(all().front().variantName());

    waitForTask(provider->deleteAll());
    EXPECT_TRUE(all().empty());
}

// Both parts of the pair must match, letter case included: "forest" and "Relaxed" find nothing,
// and an unknown situation gives an empty list rather than an error.
TEST_F(LocSitMusicDataProviderTest, ReadGivesTheRowsOfExactlyOnePair)
{
    const LocSitMusicMap first
        = entry(QStringLiteral("Forest"), QStringLiteral("relaxed"), QStringLiteral("M1"));
    const LocSitMusicMap second
        = entry(QStringLiteral("Forest"), QStringLiteral("relaxed"), QStringLiteral("M2"));
    // The two matching rows are inserted first and last with others between them, so the read has
    // to pick them out and keep their order.
    waitForTask(provider->bulkCreate(
        { first, entry(QStringLiteral("Forest"), QStringLiteral("combat"), QStringLiteral("M3")),
            entry(QStringLiteral("Cave"), QStringLiteral("relaxed"), QStringLiteral("M4")), second }));

    EXPECT_EQ(read(QStringLiteral("Forest"), QStringLiteral("relaxed")), asRows({ first, second }));
    EXPECT_TRUE(read(QStringLiteral("forest"), QStringLiteral("relaxed")).empty());
    EXPECT_TRUE(read(QStringLiteral("Forest"), QStringLiteral("Relaxed")).empty());
    EXPECT_TRUE(read(QStringLiteral("Forest"), QStringLiteral("mystical")).empty());
}

// Five codes times two situations make ten rows, and three of the four pairs given exist, so seven
// rows must remain. If a code such as "' OR '1'='1" were read as part of the statement, other rows
// would vanish or the statement would fail.
TEST_F(LocSitMusicDataProviderTest, DeletingPairsRemovesExactlyTheirRowsWhateverTheCodesHold)
{
    // Codes that would change a statement if they were written into its text.
    const QStringList codes { QStringLiteral("A'1"), QStringLiteral("B\"2\\"), QStringLiteral("x AND y"),
        QStringLiteral("' OR '1'='1"), QStringLiteral("L\\' OR 1=1 --") };
    const QStringList situations { QStringLiteral("relaxed"), QStringLiteral("combat OR 1") };
    std::vector<LocSitMusicMap> entries;
    for (const QString& code : codes) {
        for (const QString& situation : situations) {
            entries.push_back(entry(code, situation, QStringLiteral("M")));
        }
    }
    waitForTask(provider->bulkCreate(entries));

    // The last pair matches no row, which must neither fail nor stop the others from being
    // deleted.
    waitForTask(
        provider->deleteAllEntriesForIndexes({ { codes[1], situations[0] }, { codes[3], situations[1] },
            { codes[4], situations[0] }, { QStringLiteral("missing"), situations[0] } }));

    std::vector<LocSitMusicMap> kept;
    for (const LocSitMusicMap& e : entries) {
        const std::pair pair { e.locationAliasProductionCode(), e.situation() };
        // Compares whole pairs, since each deleted code still has a row with the other situation,
        // and that row must stay.
        if (pair != std::pair { codes[1], situations[0] } && pair != std::pair { codes[3], situations[1] }
            && pair != std::pair { codes[4], situations[0] }) {
            kept.push_back(asRow(e));
        }
    }
    EXPECT_EQ(all(), kept);
    // Confirms that the filter above really dropped three entries, so the comparison before it is
    // not met by an unchanged table.
    EXPECT_EQ(kept.size(), entries.size() - 3);
}

// An empty list has to return before any statement is run. The same goes for refresh.
TEST_F(LocSitMusicDataProviderTest, DeletingNoPairsDoesNotTouchTheDatabase)
{
    // A closed database fails any query or transaction.
    db->close();
    EXPECT_NO_THROW(waitForTask(provider->deleteAllEntriesForIndexes({})));
    EXPECT_NO_THROW(waitForTask(provider->refresh()));
    // Shows that the database really is closed; without this the two checks above would prove
    // nothing.
    EXPECT_ANY_THROW(all());
}

// Makes every later insert into the map table fail, as a full disk or a broken file would.
void refuseInserts(const Db& db)
{
    // The trigger rejects inserts but lets deletions through, so a replacement fails halfway,
    // after its deletion. It is not removed again and holds for the rest of the calling test.
    TempDb::executeBeside(db.path(),
        "CREATE TRIGGER refuse BEFORE INSERT ON \"LocSitMusicMapSchema\" BEGIN SELECT RAISE(ABORT, "
        "'refused'); END");
}

// Deletion and inserts must share one transaction. Two equal old rows go and two fresh ones take
// their place, in the order given.
TEST_F(LocSitMusicDataProviderTest, ReplacingAllRowsIsOneWrite)
{
    const LocSitMusicMap old = entry(QStringLiteral("L1"), QStringLiteral("relaxed"), QStringLiteral("M1"));
    waitForTask(provider->bulkCreate({ old, old }));

    const std::vector<LocSitMusicMap> fresh { entry(QStringLiteral("L2"), QStringLiteral("combat"),
                                                  QStringLiteral("M2")),
        entry(QStringLiteral("L1"), QStringLiteral("relaxed"), QStringLiteral("M3")) };
    waitForTask(provider->replaceAll(fresh));
    EXPECT_EQ(all(), asRows(fresh));

    // The deletion is undone with the failed inserts: the table never stands empty.
    refuseInserts(*db);
    EXPECT_ANY_THROW(waitForTask(provider->replaceAll({ old })));
    EXPECT_EQ(all(), asRows(fresh));
    // Works in spite of the trigger, because an empty list inserts nothing. The call then simply
    // clears the table.
    EXPECT_NO_THROW(waitForTask(provider->replaceAll({})));
    EXPECT_TRUE(all().empty());
}

// Rows of the listed pairs are deleted, then the new entries are added at the end, so the
// untouched Cave row comes first in the result.
TEST_F(LocSitMusicDataProviderTest, ReplacingPairsKeepsTheOtherRowsAndIsOneWrite)
{
    const LocSitMusicMap forest
        = entry(QStringLiteral("Forest"), QStringLiteral("relaxed"), QStringLiteral("M1"));
    const LocSitMusicMap cave
        = entry(QStringLiteral("Cave"), QStringLiteral("relaxed"), QStringLiteral("M2"));
    const LocSitMusicMap quoted
        = entry(QStringLiteral("' OR '1'='1"), QStringLiteral("relaxed"), QStringLiteral("M3"));
    waitForTask(provider->bulkCreate({ forest, cave, quoted }));

    const LocSitMusicMap newForest
        = entry(QStringLiteral("Forest"), QStringLiteral("relaxed"), QStringLiteral("M4"));
    const LocSitMusicMap newCity
        = entry(QStringLiteral("City"), QStringLiteral("combat"), QStringLiteral("M5"));
    // The pairs and the new entries need not match: City with "combat" is not among the pairs but
    // is still inserted, and the quoted code loses its row without a replacement.
    waitForTask(provider->replaceEntriesForIndexes(
        { { QStringLiteral("Forest"), QStringLiteral("relaxed") },
            { quoted.locationAliasProductionCode(), QStringLiteral("relaxed") } },
        { newForest, newCity }));
    EXPECT_EQ(all(), asRows({ cave, newForest, newCity }));

    // No pairs: nothing is deleted, the entries are added.
    waitForTask(provider->replaceEntriesForIndexes({}, { quoted }));
    EXPECT_EQ(all(), asRows({ cave, newForest, newCity, quoted }));

    refuseInserts(*db);
    // The Cave row exists, so its deletion does take effect before the insert is refused. Finding
    // it again below, in its old place, shows the rollback.
    EXPECT_ANY_THROW(waitForTask(provider->replaceEntriesForIndexes(
        { { QStringLiteral("Cave"), QStringLiteral("relaxed") } }, { forest })));
    EXPECT_EQ(all(), asRows({ cave, newForest, newCity, quoted }));
}

} // namespace
