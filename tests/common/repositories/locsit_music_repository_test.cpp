/*
 * Checks that music rows stored through the database provider can be looked up by location and
 * situation. The rows are written first, then refresh() is awaited, and the queries follow on the
 * same repository.
 */
#include "common/data_providers/locsit_music_map/db_locsit_music_data_provider.h"
#include "common/models/locsit_music_map/locsit_music_map_schema.h"
#include "common/persistence/db.h"
#include "common/repositories/locsit_music/locsit_music_repository.h"
#include "common/utils/task_utils.h"
#include "support/temp_db.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// Derives both display names from the codes, so "L-1" gets "L-1 name"; the weight-like number is
// the same 1.0 in each row.
LocSitMusicMap row(const QString& location, const QString& situation, const QString& music)
{
    return LocSitMusicMap(
        location, situation, music, 1.0, location + QStringLiteral(" name"), music + QStringLiteral(" name"));
}

// Reduces rows to their music codes and keeps their order, so a comparison also checks the order.
QStringList musicOf(const std::vector<LocSitMusicMap>& rows)
{
    QStringList codes;
    for (const LocSitMusicMap& r : rows) {
        codes << r.musicAliasProductionCode();
    }
    return codes;
}

TEST(LocSitMusicRepositoryTest, GivesThePairsRowsAndAnEmptyListForAPairWithoutRows)
{
    TempDb temp;
    const std::shared_ptr<Db> db(Db::open(temp.config(locSitMusicMapSchemaConfig())));
    const auto provider = std::make_shared<DbLocSitMusicDataProvider>(db);
    LocSitMusicRepository repository(provider);
    // The pair L-1 and relaxed is stored first and last, with other pairs between, so M-1 and M-4
    // must be picked out of the mixture.
    waitForTask(provider->bulkCreate({ row("L-1", "relaxed", "M-1"), row("L-2", "relaxed", "M-2"),
        row("L-1", "combat", "M-3"), row("L-1", "relaxed", "M-4") }));
    // The rows went in through the provider, behind the repository's back, so it is refreshed
    // before it is asked.
    waitForTask(repository.refresh());

    EXPECT_EQ(
        musicOf(waitForTask(repository.getMusicPlayList("L-1", "relaxed"))), (QStringList { "M-1", "M-4" }));
    EXPECT_TRUE(waitForTask(repository.getMusicPlayList("L-3", "relaxed")).empty());
    // L-2 and combat both occur, but never in the same row: both parts must match together.
    EXPECT_TRUE(waitForTask(repository.getMusicPlayList("L-2", "combat")).empty());
    EXPECT_EQ(
        musicOf(waitForTask(repository.getAllMusicMappings())), (QStringList { "M-1", "M-2", "M-3", "M-4" }));
}

} // namespace
