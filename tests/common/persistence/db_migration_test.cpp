/*
 * Checks what happens when a database file is opened with a newer version or another layout. The
 * fixture writes two aliases at version 1, and the tests then open the same path at a later
 * version, mostly with a callback that moves the data over. A successful migration has to commit
 * as a whole and leave a backup of the old file, while a failed one must leave the version 1 file
 * readable as before, which `expectUnchangedV1` verifies. Other tests let the old file be moved
 * aside instead of migrated, and check that this is refused while the file is open elsewhere.
 */
#include "common/persistence/db.h"
#include "support/raised.h"
#include "support/temp_db.h"

#include <QDir>
#include <QFileInfo>

#include <filesystem>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;
using Json = nlohmann::ordered_json;

namespace {

// Version 1 keys aliases by an integer and calls the text "name"; version 2 keys them by a text
// code, calls it "displayName" and adds a property to the embedded meta object.
DbSchemaList layoutV1()
{
    return {std::make_shared<const DbObjectSchema>(
                QStringLiteral("AliasSchema"), DbObjectKind::topLevel,
                std::vector<DbProperty>{db::primaryKey(QStringLiteral("id"), DbValueType::integer),
                                        db::text(QStringLiteral("name")),
                                        db::list(QStringLiteral("tags"), DbValueType::text),
                                        db::objectList(QStringLiteral("meta"), QStringLiteral("AliasMetaSchema"))}),
            std::make_shared<const DbObjectSchema>(QStringLiteral("AliasMetaSchema"), DbObjectKind::embedded,
                                                   std::vector<DbProperty>{db::text(QStringLiteral("note"))})};
}

DbSchemaList layoutV2()
{
    // The tags and the meta list keep their name and type, so their contents carry over by
    // themselves. The code, the display name and the private flag have no counterpart in version 1
    // and start with default values until a callback fills them in.
    return {std::make_shared<const DbObjectSchema>(
                QStringLiteral("AliasSchema"), DbObjectKind::topLevel,
                std::vector<DbProperty>{db::primaryKey(QStringLiteral("aliasProductionCode")),
                                        db::text(QStringLiteral("displayName")),
                                        db::list(QStringLiteral("tags"), DbValueType::text),
                                        db::objectList(QStringLiteral("meta"), QStringLiteral("AliasMetaSchema")),
                                        db::boolean(QStringLiteral("aliasIsPrivate"))}),
            std::make_shared<const DbObjectSchema>(QStringLiteral("AliasMetaSchema"), DbObjectKind::embedded,
                                                   std::vector<DbProperty>{db::text(QStringLiteral("note")),
                                                                           db::integer(QStringLiteral("extra"))})};
}

class DbMigrationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The database closes at the end of SetUp, so each test begins with a version 1 file that
        // nobody holds open.
        auto db = Db::open(temp.config(layoutV1(), 1));
        db->write([&] {
            // The data is laid out for `rekey`: the tag contains the future text key, and the sign
            // of the id decides the private flag, so 7 becomes public and -3 private.
            db->addDoc(QStringLiteral("AliasSchema"),
                       {{"id", 7}, {"name", "Forest"}, {"tags", {"aliasProductionCode=XY12-A1"}}, {"meta", {{{"note", "n7"}}}}});
            db->addDoc(QStringLiteral("AliasSchema"),
                       {{"id", -3}, {"name", "Cave"}, {"tags", {"aliasProductionCode=CV01"}}, {"meta", Json::array()}});
        });
    }

    DbConfiguration v2(DbConfiguration::MigrationCallback callback) const
    {
        DbConfiguration configuration = temp.config(layoutV2(), 2);
        configuration.migration = std::move(callback);
        return configuration;
    }

    // The version 1 file, read as version 1.
    void expectUnchangedV1() const
    {
        auto db = Db::open(temp.config(layoutV1(), 1));
        EXPECT_EQ(db->schemaVersion(), 1);
        const auto all = db->queryDocs(QStringLiteral("AliasSchema"), DbQuery::all());
        // The assertion stops this helper before it indexes a shorter list, but the calling test
        // goes on.
        ASSERT_EQ(all.size(), 2u);
        // The objects come back in the order they were added; sorted by key, -3 would be first.
        EXPECT_EQ(all[0]["id"], 7);
        EXPECT_EQ(all[0]["name"], "Forest");
        EXPECT_EQ(all[1]["id"], -3);
    }

    TempDb temp;
};

// Fills the new aliases from the old ones, pairing them by index: `newObjectFor(i)` is the new
// object that belongs to old object i. It uses that pointer unchecked, so it has to run before any
// new object is deleted. Each old alias needs at least one tag.
void rekey(DbMigration& migration, int)
{
    const auto& old = migration.oldObjects(QStringLiteral("AliasSchema"));
    for (std::size_t i = 0; i < old.size(); ++i) {
        Json* alias = migration.newObjectFor(QStringLiteral("AliasSchema"), i);
        // In "aliasProductionCode=XY12-A1" the equals sign is at index 19, so the text from index
        // 20 on, "XY12-A1", becomes the key. Without an equals sign, npos + 1 wraps to 0 and the
        // whole tag would be taken.
        const std::string tag = old[i]["tags"][0].get<std::string>();
        (*alias)["aliasProductionCode"] = tag.substr(tag.find('=') + 1);
        (*alias)["displayName"] = old[i]["name"];
        (*alias)["aliasIsPrivate"] = old[i]["id"].get<int>() < 0;
    }
}

} // namespace

TEST_F(DbMigrationTest, RenamesAPropertyAndRekeysInOneCommit)
{
    int seenVersion = 0;
    {
        // The inner scope closes the migrated database, so that the open further down really reads
        // the stored version from the file.
        auto db = Db::open(v2([&](DbMigration& migration, int oldVersion) {
            seenVersion = oldVersion;
            // New objects start with what kept its name and type, embedded objects included.
            Json* first = migration.newObjectFor(QStringLiteral("AliasSchema"), 0);
            // These checks come before `rekey`, while the new object still shows what was carried
            // over automatically.
            EXPECT_EQ((*first)["tags"], Json({"aliasProductionCode=XY12-A1"}));
            // The embedded object keeps its note, and the property added in version 2 starts at 0.
            EXPECT_EQ((*first)["meta"], Json({{{"note", "n7"}, {"extra", 0}}}));
            EXPECT_EQ((*first)["displayName"], "");
            // The old layout stays available during the migration, here with its integer key.
            EXPECT_EQ(migration.oldSchema(QStringLiteral("AliasSchema"))->primaryKey()->type, DbValueType::integer);
            rekey(migration, oldVersion);
        }));
        EXPECT_EQ(db->schemaVersion(), 2);
    }
    EXPECT_EQ(seenVersion, 1);
    // The backup's name is derived from the path and the version that was left, which is 1.
    EXPECT_TRUE(QFileInfo::exists(Db::migrationBackupPath(temp.path(), 1)));

    // The file is at version 2 by now, so a callback that runs at all is a failure.
    auto db = Db::open(v2([](DbMigration&, int) { FAIL() << "already migrated"; }));
    const auto forest = db->findDoc(QStringLiteral("AliasSchema"), QStringLiteral("XY12-A1"));
    ASSERT_TRUE(forest.has_value());
    EXPECT_EQ((*forest)["displayName"], "Forest");
    EXPECT_EQ((*forest)["aliasIsPrivate"], false);
    EXPECT_EQ(db->findDoc(QStringLiteral("AliasSchema"), QStringLiteral("CV01"))->at("aliasIsPrivate"), true);
    // The old integer key is refused as the wrong type, which differs from a text key that merely
    // finds nothing.
    EXPECT_THROW(db->findDoc(QStringLiteral("AliasSchema"), 7), DbSchemaException);

    // The copy beside the file is the version 1 file.
    DbConfiguration backup = temp.config(layoutV1(), 1);
    backup.path = Db::migrationBackupPath(temp.path(), 1);
    auto old = Db::open(backup);
    EXPECT_EQ(old->findDoc(QStringLiteral("AliasSchema"), 7)->at("name"), "Forest");
}

// A file that held no object (as a first start makes one at an old version) is migrated without
// leaving a copy of nothing beside it.
TEST(DbMigration, AnEmptyFileLeavesNoBackup)
{
    TempDb temp;
    {
        auto created = Db::open(temp.config(layoutV1(), 1));
    }
    DbConfiguration configuration = temp.config(layoutV2(), 2);
    // The callback is counted because it runs once even when there are no objects to migrate; just
    // the backup is left out.
    int migrations = 0;
    configuration.migration = [&](DbMigration&, int) { ++migrations; };
    auto db = Db::open(configuration);
    EXPECT_EQ(db->schemaVersion(), 2);
    EXPECT_EQ(migrations, 1);
    EXPECT_FALSE(QFileInfo::exists(Db::migrationBackupPath(temp.path(), 1)));
}

TEST_F(DbMigrationTest, AFailingMigrationLeavesTheFileAsItWas)
{
    struct Case {
        const char* what;
        DbConfiguration::MigrationCallback callback;
    };
    // The cases run one after another on the same file. This works because each must leave version
    // 1 intact for the next.
    const std::vector<Case> cases = {
        {"callback throws after changing objects",
         [](DbMigration& migration, int version) {
             // Changes and deletes objects first, so the exception arrives when there is something
             // to undo.
             rekey(migration, version);
             migration.deleteAllNew(QStringLiteral("AliasSchema"));
             throw std::runtime_error("broken layout");
         }},
        {"two objects end with the same key",
         [](DbMigration& migration, int version) {
             // `rekey` gives object 1 the key "CV01"; the line after it assigns the key of object
             // 0. This is a plain JSON assignment that checks nothing, so the clash has to be
             // found after the callback returns.
             rekey(migration, version);
             (*migration.newObjectFor(QStringLiteral("AliasSchema"), 1))["aliasProductionCode"] = "XY12-A1";
         }},
        {"a value of the wrong type",
         [](DbMigration& migration, int version) {
             // As above, the assignment itself accepts the number; the mismatch with the text
             // property must be caught before the commit.
             rekey(migration, version);
             (*migration.newObjectFor(QStringLiteral("AliasSchema"), 1))["displayName"] = 12;
         }},
    };
    for (const Case& c : cases) {
        EXPECT_ANY_THROW(Db::open(v2(c.callback))) << c.what;
        expectUnchangedV1();
    }
}

TEST_F(DbMigrationTest, WithoutACallbackOnlyUnchangedPropertiesCarryOver)
{
    // With no callback, nothing sets the new text key, which therefore stays at its default in
    // both objects.
    DbConfiguration configuration = temp.config(layoutV2(), 2);
    // Both old objects would get the empty key: the migration must not commit half of them.
    EXPECT_THROW(Db::open(configuration), DbDuplicateKeyException);
    expectUnchangedV1();
}

TEST_F(DbMigrationTest, MoveAsideIfMigrationNeededKeepsTheOldFileAndStartsEmpty)
{
    // A callback is given on purpose: the flag set next takes precedence, so the callback must not
    // run.
    DbConfiguration configuration = v2([](DbMigration&, int) { FAIL() << "moved aside instead"; });
    configuration.moveAsideIfMigrationNeeded = true;
    auto db = Db::open(configuration);
    EXPECT_EQ(db->schemaVersion(), 2);
    EXPECT_EQ(db->countDocs(QStringLiteral("AliasSchema"), DbQuery::all()), 0u);
    ASSERT_TRUE(db->movedAsidePath().has_value());
    const QString moved = *db->movedAsidePath();
    EXPECT_TRUE(moved.startsWith(temp.path() + QStringLiteral(".moved-"))) << moved.toStdString();
    // Closes the new database, since its path is opened again at version 3 below.
    db.reset();

    // The moved file is the whole old database, readable with its old layout.
    DbConfiguration old = temp.config(layoutV1(), 1);
    old.path = moved;
    auto kept = Db::open(old);
    EXPECT_EQ(kept->countDocs(QStringLiteral("AliasSchema"), DbQuery::all()), 2u);
    EXPECT_FALSE(kept->movedAsidePath().has_value());

    // A second move in the same moment gets a name of its own.
    DbConfiguration again = temp.config(layoutV1(), 3);
    again.moveAsideIfMigrationNeeded = true;
    EXPECT_NE(Db::open(again)->movedAsidePath(), moved);
}

TEST_F(DbMigrationTest, AFileMovedAsideIsTheStoredFileWithItsNewestPages)
{
    // A session that ended with its newest pages in the log.
    writtenAndLeftOpen(temp.config(layoutV1(), 1), [](Db& db) {
        db.addDoc(QStringLiteral("AliasSchema"),
            { { "id", 9 }, { "name", "Swamp" }, { "tags", Json::array() }, { "meta", Json::array() } });
    });
    // A name of the test's own for the stored file: a move keeps that file, where a copy would make
    // another one (and fail on a disk too full for it).
    const QString held = temp.dir() + QStringLiteral("/held");
    // The link has to be made before the open below, which moves the file away from its path. It
    // lies in the same directory, as a hard link cannot cross file systems.
    std::filesystem::create_hard_link(temp.path().toStdString(), held.toStdString());
    DbConfiguration configuration = v2([](DbMigration&, int) { FAIL() << "moved aside instead"; });
    configuration.moveAsideIfMigrationNeeded = true;
    auto db = Db::open(configuration);
    ASSERT_TRUE(db->movedAsidePath().has_value());
    const QString moved = *db->movedAsidePath();
    // `equivalent` compares the identity of the files, not their content, so an identical copy
    // would not pass.
    EXPECT_TRUE(std::filesystem::equivalent(moved.toStdString(), held.toStdString()));
    db.reset();

    DbConfiguration old = temp.config(layoutV1(), 1);
    old.path = moved;
    // Two aliases come from SetUp and the third is "Swamp", which was still in the log; a move
    // that left the log behind would lose it.
    EXPECT_EQ(Db::open(old)->countDocs(QStringLiteral("AliasSchema"), DbQuery::all()), 3u);
}

// Another running program that has the file open would go on writing it after the move, or
// write the empty file put in its place.
TEST_F(DbMigrationTest, AFileOpenElsewhereIsNeverMovedAside)
{
    DbConfiguration toMigrate = temp.config(layoutV2(), 2);
    toMigrate.moveAsideIfMigrationNeeded = true;
    // A program whose key reads the file as garbage, beside one that reads it with its own key.
    DbConfiguration unreadable = temp.config(layoutV1(), 1);
    unreadable.key = TempDb::otherKey();
    unreadable.moveAsideIfUnreadable = true;
    // Both reasons for moving a file aside are tried: a version that needs migrating and a key
    // that does not fit.
    for (const DbConfiguration& configuration : {toMigrate, unreadable}) {
        SCOPED_TRACE(configuration.moveAsideIfUnreadable ? "unreadable" : "to migrate");
        // Opened with the right key and layout, this plays the other program and keeps the file in
        // use while the second open is attempted.
        auto holder = Db::open(temp.config(layoutV1(), 1));
        EXPECT_TRUE(raisedText([&] { Db::open(configuration); }).contains(QStringLiteral("in use elsewhere")));
        // The refusal must come before anything is renamed, so no moved file may exist.
        EXPECT_EQ(QDir(temp.dir()).entryList({QStringLiteral("*.moved-*")}, QDir::Files), QStringList());
        // The holder can still read its data after the refused attempt.
        EXPECT_EQ(holder->countDocs(QStringLiteral("AliasSchema"), DbQuery::all()), 2u);
        holder.reset();
        expectUnchangedV1();
    }
}

TEST_F(DbMigrationTest, AChangedLayoutAtTheSameVersionIsRefused)
{
    // The layout differs while the version stays 1, so there is no version step that a migration
    // could be tied to.
    EXPECT_THROW(Db::open(temp.config(layoutV2(), 1)), DbMigrationRequiredException);
    expectUnchangedV1();
}

TEST_F(DbMigrationTest, MigrationCanAddFindAndDeleteNewObjects)
{
    auto db = Db::open(v2([](DbMigration& migration, int version) {
        rekey(migration, version);
        // `addNew` notices the duplicate at once, even though `rekey` set "CV01" by direct
        // assignment. The exception is caught here, so the migration carries on.
        EXPECT_THROW(migration.addNew(QStringLiteral("AliasSchema"), {{"aliasProductionCode", "CV01"}}),
                     DbDuplicateKeyException);
        // The tags, the meta list and the private flag are left out, which `addNew` accepts.
        migration.addNew(QStringLiteral("AliasSchema"), {{"aliasProductionCode", "NEW1"}, {"displayName", "New"}});
        Json* cave = migration.findNew(QStringLiteral("AliasSchema"), QStringLiteral("CV01"));
        // A failing assertion leaves just the callback, not the test; the migration would then
        // continue without the deletion.
        ASSERT_NE(cave, nullptr);
        migration.deleteNew(QStringLiteral("AliasSchema"), cave);
        // Once deleted, the new object can no longer be reached through its old index either, and
        // `cave` must not be used any more.
        EXPECT_EQ(migration.newObjectFor(QStringLiteral("AliasSchema"), 1), nullptr);
    }));
    const auto all = db->queryDocs(QStringLiteral("AliasSchema"), DbQuery::all());
    ASSERT_EQ(all.size(), 2u);
    // "CV01" was deleted and "NEW1" was added, so the surviving alias comes first and the added
    // one after it.
    EXPECT_EQ(all[0]["aliasProductionCode"], "XY12-A1");
    EXPECT_EQ(all[1]["aliasProductionCode"], "NEW1");
}
