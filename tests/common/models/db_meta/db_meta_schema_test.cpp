/*
 * Runs storeSchemaVersionInMetaDb against a temporary database that starts with zero, one or two
 * meta rows, then reopens the file and checks that a single row with version 13 is left. Seeding
 * goes through the typed DbMetaSchema while reading goes through raw documents by stored name, so
 * the names used in the file are pinned along with the row.
 */
#include "common/models/db_meta/db_meta_schema.h"
#include "common/persistence/db.h"
#include "support/temp_db.h"

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

const QString kStoredName = QStringLiteral("RealmMetaSchema");

// The versions of every meta row, read by the stored type name after the file was reopened.
std::vector<qint64> storedVersions(const TempDb& temp)
{
    auto db = Db::open(temp.config({ DbMetaSchema::schema() }, kLatestSchemaVersion));
    std::vector<qint64> versions;
    for (const auto& doc : db->queryDocs(kStoredName, DbQuery::all())) {
        versions.push_back(doc.at("schemaVersion").get<qint64>());
    }
    return versions;
}

} // namespace

TEST(DbMetaSchemaTest, TheMetaRowHoldsTheLatestVersionOnceWhateverWasStored)
{
    struct Case {
        const char* name;
        std::vector<qint64> before;
    };
    const Case cases[] = {
        { "no row", {} },
        { "an older row", { 4 } },
        { "the current row", { kLatestSchemaVersion } },
        { "two rows", { 9, 11 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDb temp;
        {
            // The inner block ends this handle's scope before storedVersions opens the same file,
            // so the check rests on what reached the file.
            auto db = Db::open(temp.config({ DbMetaSchema::schema() }, kLatestSchemaVersion));
            db->write([&] {
                for (qint64 version : c.before) {
                    db->add(DbMetaSchema(version));
                }
            });
            storeSchemaVersionInMetaDb(*db);
            EXPECT_FALSE(db->isInWriteTransaction());
        }
        EXPECT_EQ(storedVersions(temp), std::vector<qint64> { 13 });
    }
}
