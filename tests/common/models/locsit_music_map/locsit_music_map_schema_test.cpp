/*
 * Checks the stored form of a map entry and the text forms built from it. Entries go from the
 * model through the mapper into a temporary database, and are then queried as schema rows by
 * location and situation. What the model carries beyond the row, such as its priority, is lost on
 * that path. The second test needs no database and pins the exact text of a row and of the index
 * made from a pair.
 */
#include "common/models/locsit_music_map/locsit_index.h"
#include "common/models/locsit_music_map/locsit_music_map_mapper.h"
#include "common/models/locsit_music_map/locsit_music_map_schema.h"
#include "common/persistence/db.h"
#include "support/temp_db.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

TEST(LocSitMusicMapSchemaTest, RowsAreStoredWithoutPriorityAndFoundByTheirPair)
{
    TempDb temp;
    auto db = Db::open(temp.config(locSitMusicMapSchemaConfig()));
    const LocSitMusicMapMapper mapper;
    // Priority 7 and variant V are given so that there is something to lose: the row expected
    // below has no place for either.
    const LocSitMusicMap named(QStringLiteral("L1"), QStringLiteral("relaxed"), QStringLiteral("M1"), 2.0,
        QStringLiteral("Harbour"), QStringLiteral("Waves"), 7, QStringLiteral("V"));
    const LocSitMusicMap unnamed(QStringLiteral("L1"), QStringLiteral("action"), QStringLiteral("M2"), 0.5);
    db->write([&] {
        // No primary key: the same row may be stored twice.
        for (const LocSitMusicMap& entry : { named, unnamed, named }) {
            db->add(mapper.mapToB(entry));
        }
    });

    const auto rows = db->query<LocSitMusicMapSchema>(
        DbQuery::allOf({ DbQuery::equals(QStringLiteral("locationAliasProductionCode"), QStringLiteral("L1")),
            DbQuery::equals(QStringLiteral("situation"), QStringLiteral("relaxed")) }));
    // The named entry was added twice and both copies come back; with a unique key there would be
    // one.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0],
        LocSitMusicMapSchema(QStringLiteral("L1"), QStringLiteral("relaxed"), QStringLiteral("M1"), 2.0,
            QStringLiteral("Harbour"), QStringLiteral("Waves")));
    const auto stored = db->query<LocSitMusicMapSchema>(
        DbQuery::equals(QStringLiteral("situation"), QStringLiteral("action")));
    ASSERT_EQ(stored.size(), 1u);
    // An alias name that was never given comes back as no value, not as an empty text.
    EXPECT_EQ(stored[0].locationAliasName(), std::nullopt);
    EXPECT_EQ(stored[0].distance(), 0.5);
    EXPECT_FALSE(LocSitMusicMapSchema::schema()->primaryKey());
}

TEST(LocSitMusicMapSchemaTest, TextFormsForTheBrowserAndTheLog)
{
    const LocSitMusicMapSchema row(QStringLiteral("L1"), QStringLiteral("relaxed"), QStringLiteral("M1"), 2.0,
        std::nullopt, QStringLiteral("Waves"));
    // The keys follow the order of the row's own map, a missing name is written as null, and the
    // distance keeps its decimal (2.0).
    EXPECT_EQ(formatMap(row.toMap()),
        QStringLiteral("{locationAliasName: null, situation: relaxed, musicAliasName: "
                       "Waves, locationAliasProductionCode: L1, "
                       "musicAliasProductionCode: M1, distance: 2.0}"));
    const LocSitIndex index = LocSitIndex::of(
        LocSitMusicMap(QStringLiteral("L1"), QStringLiteral("relaxed"), QStringLiteral("M1"), 1.0));
    EXPECT_EQ(
        index.toString(), QStringLiteral("LocSitIndex{locationAliasProductionCode: L1, situation: relaxed}"));
    // Three values go in and two remain, which needs equality and hash to agree: the first two
    // share L1 and relaxed, the third differs by its situation.
    const QSet<LocSitIndex> distinct
        = { index, LocSitIndex { QStringLiteral("L1"), QStringLiteral("relaxed") },
              LocSitIndex { QStringLiteral("L1"), QStringLiteral("action") } };
    EXPECT_EQ(distinct.size(), 2);
}
