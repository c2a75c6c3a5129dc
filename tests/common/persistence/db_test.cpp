/*
 * Runs the document store against real encrypted files. Each test that needs a file makes its own
 * temporary database, opens it with a configuration and a list of schemas, changes it inside
 * write() and reads the result back, often after closing and opening again. Where the store's own
 * answer would prove too little, the test goes around it and looks at the raw bytes, the file hash
 * or a separate SQLCipher handle. Many expectations rest on stored order, which is the order of
 * insertion. Work started in the background is waited for before its effect on the file or the
 * index is judged.
 */
#include "common/persistence/db.h"
#include "common/persistence/db_checkpoint.h"
#include "common/utils/task_utils.h"
#include "support/ended_process_lock.h"
#include "support/temp_db.h"
#include "test_schemas.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFileInfo>
#include <QSysInfo>
#include <QThread>

#include <algorithm>
#include <functional>
#include <limits>

#include <sqlcipher/sqlite3.h>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;
using Json = nlohmann::ordered_json;

namespace {

// Joins the ids in the order they arrive and does not reorder them, so a comparison with its
// result checks the order of a read as well as its content. No notes give an empty string, which
// equals the QString() used in the expectations.
QString sorted(const std::vector<NoteSchema>& notes)
{
    QStringList ids;
    for (const NoteSchema& n : notes) {
        ids << n.id;
    }
    return ids.join(QLatin1Char(','));
}

// Covers the database file alone and not the log beside it. If the file cannot be opened, the
// expectation fails but the function goes on and returns the hash of empty data.
QByteArray fileHash(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

} // namespace

TEST(Db, WritesAndReadsBackAfterReopening)
{
    TempDb temp;
    {
        auto db = Db::open(temp.config(noteSchemaConfig()));
        EXPECT_EQ(db->schemaVersion(), 1);
        db->write([&] {
            NoteSchema first = note(QStringLiteral("n2"), QStringLiteral("Forest"));
            first.color = QStringLiteral("green");
            // The owner is handed over as a whole object inside the note. No separate add follows
            // for it, yet the reopened database must find the person under its own key.
            first.owner = PersonSchema{QStringLiteral("p1"), QStringLiteral("Ada")};
            db->add(first);
            db->add(note(QStringLiteral("n1"), QStringLiteral("Cave")));
        });
        db->close();
        EXPECT_TRUE(db->isClosed());
    }
    // A new instance has to take everything from disk, so nothing checked below can come from what
    // the first one held in memory.
    auto db = Db::open(temp.config(noteSchemaConfig()));
    const auto found = db->find<NoteSchema>(QStringLiteral("n2"));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->title, QStringLiteral("Forest"));
    EXPECT_EQ(found->tags, (QStringList{QStringLiteral("a=1"), QStringLiteral("b=2")}));
    EXPECT_EQ(found->color, QStringLiteral("green"));
    ASSERT_TRUE(found->owner.has_value());
    EXPECT_EQ(found->owner->name, QStringLiteral("Ada"));
    // The linked object lives on its own.
    EXPECT_TRUE(db->find<PersonSchema>(QStringLiteral("p1")).has_value());
    EXPECT_FALSE(db->find<NoteSchema>(QStringLiteral("missing")).has_value());
    // The note n2 was added before n1, so this order shows that an unsorted read follows insertion
    // and not the key.
    EXPECT_EQ(sorted(db->all<NoteSchema>()), QStringLiteral("n2,n1"));
    // Declared defaults fill what the writer left out.
    EXPECT_EQ(db->findDoc(QStringLiteral("NoteSchema"), QStringLiteral("n2"))->at("meta").at("weight"), 7);
}

TEST(Db, RefusesAWrongKeyAndKeepsNoPlaintextOnDisk)
{
    TempDb temp;
    const QByteArray marker = "PLAINTEXT-MARKER-4711";
    {
        auto db = Db::open(temp.config(noteSchemaConfig()));
        db->write([&] { db->add(note(QStringLiteral("n1"), QString::fromLatin1(marker))); });
        // The write-ahead log is checked too while it still holds the change.
        EXPECT_FALSE(temp.rawBytes().contains(marker));
    }
    const QByteArray bytes = temp.rawBytes();
    // Without this check the searches below would also pass on an empty read, where no text can be
    // found at all.
    EXPECT_GT(bytes.size(), 0);
    EXPECT_FALSE(bytes.contains(marker));
    EXPECT_FALSE(bytes.contains("SQLite format 3"));
    // Even the table names are part of what is encrypted, so the layout of the database must not
    // be readable either.
    EXPECT_FALSE(bytes.contains("NoteSchema"));

    DbConfiguration wrong = temp.config(noteSchemaConfig());
    wrong.key = TempDb::otherKey();
    EXPECT_THROW(Db::open(wrong), DbKeyException);
    // Not even deleting for a migration happens on a file that cannot be read.
    wrong.moveAsideIfMigrationNeeded = true;
    // The stored version is 1, so asking for 2 would call for a migration, and the flag above
    // would then let the file be moved aside. The key has to be checked before that decision: the
    // same exception must come, and the last open must still find the note in its place.
    wrong.schemaVersion = 2;
    EXPECT_THROW(Db::open(wrong), DbKeyException);

    auto db = Db::open(temp.config(noteSchemaConfig()));
    EXPECT_EQ(db->count<NoteSchema>(), 1u);
}

TEST(Db, KeysTheFileInSqlCipherRawKeyForm)
{
    // Stored files depend on this form: 32 key bytes are the raw key, other lengths their SHA-256.
    for (const QByteArray& key : {TempDb::key(), QByteArray(64, '\x33')}) {
        TempDb temp;
        DbConfiguration configuration = temp.config(noteSchemaConfig());
        configuration.key = key;
        {
            auto db = Db::open(configuration);
            db->write([&] { db->add(note(QStringLiteral("n1"), QStringLiteral("x"))); });
        }
        const QByteArray raw = key.size() == 32 ? key : QCryptographicHash::hash(key, QCryptographicHash::Sha256);
        // SQLCipher takes a key written as x'...' with 64 hex digits as the raw key and skips its
        // passphrase derivation. Both keys end up as 32 bytes here, which makes exactly those 64
        // digits.
        const QByteArray keyText = "x'" + raw.toHex() + "'";
        sqlite3* handle = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(temp.path()).constData(), &handle, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_key(handle, keyText.constData(), static_cast<int>(keyText.size())), SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        // Setting a key reads nothing from the file, so a wrong one would still return SQLITE_OK
        // above. Preparing this statement needs the table definitions, and that is the first step
        // that fails when the key form does not match.
        ASSERT_EQ(sqlite3_prepare_v2(handle, "SELECT count(*) FROM \"NoteSchema\"", -1, &statement, nullptr), SQLITE_OK)
            << sqlite3_errmsg(handle);
        ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(statement, 0), 1) << key.size();
        sqlite3_finalize(statement);
        sqlite3_close(handle);
    }
}

// Commits do not wait for the disk on the caller's thread; the background checkpoints that carry
// them into the file run while further writes go on. Once synced, the file alone (without its
// write-ahead log, as a power cut could leave it) holds every commit, and nothing was lost or
// damaged on the way.
TEST(Db, CommitsReachTheFileOnDiskInTheBackgroundWhileWritesGoOn)
{
    TempDb temp;
    auto db = Db::open(temp.config(noteSchemaConfig()));
    // With a pause at every tenth note, the loop below sleeps 30 times for a quarter of the
    // gathering time each, so the writes span several gathering times instead of finishing within
    // one.
    constexpr int kNotes = 300;
    for (int i = 0; i < kNotes; ++i) {
        db->write([&] { db->add(note(QStringLiteral("n%1").arg(i), QStringLiteral("title %1").arg(i))); });
        // Spread over a few of the checkpointer's gathering spells, so that checkpoints run
        // between and during the writes.
        if (i % 10 == 0) {
            QThread::msleep(DbCheckpointer::kGatherMs / 4);
        }
    }
    // Has to come before the copy, which takes only the main file. A commit still sitting in the
    // write-ahead log at that moment would be absent from the copy and the count below would fall
    // short of 300.
    db->syncToDisk();
    const QString fileAlone = temp.dir() + QStringLiteral("/alone.db");
    ASSERT_TRUE(QFile::copy(temp.path(), fileAlone));
    {
        DbConfiguration copy = temp.config(noteSchemaConfig());
        copy.path = fileAlone;
        auto alone = Db::open(copy);
        EXPECT_EQ(alone->all<NoteSchema>().size(), size_t(kNotes));
    }
    sqlite3* handle = nullptr;
    // This handle looks at the original file while the store still has it open, so the check
    // covers the state that the background checkpoints left and not one tidied up by closing.
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(temp.path()).constData(), &handle, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    const QByteArray keyText = "x'" + TempDb::key().toHex() + "'";
    ASSERT_EQ(sqlite3_key(handle, keyText.constData(), static_cast<int>(keyText.size())), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(handle, "PRAGMA integrity_check", -1, &statement, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    // SQLite answers an integrity check with a single row holding "ok" when it finds nothing
    // wrong; otherwise the first row describes a problem.
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "ok");
    sqlite3_finalize(statement);
    sqlite3_close(handle);
    db->close();
    EXPECT_EQ(Db::open(temp.config(noteSchemaConfig()))->all<NoteSchema>().size(), size_t(kNotes));
}

TEST(Db, LeavesAFileOfANewerVersionUntouched)
{
    TempDb temp;
    {
        // The file is stored as version 5 and later opened as version 4, so the program asking for
        // it is the older side.
        auto db = Db::open(temp.config(noteSchemaConfig(), 5));
        db->write([&] { db->add(note(QStringLiteral("n1"), QStringLiteral("Keep"))); });
    }
    const QByteArray before = fileHash(temp.path());
    // Both rounds must end alike: the flags that allow a file to be moved aside apply to older or
    // unreadable files and must not weaken the refusal of a newer one. The hash is compared in
    // each round, so a change made before the exception would show as well.
    for (const bool deleteIfNeeded : {false, true}) {
        DbConfiguration older = temp.config(noteSchemaConfig(), 4);
        older.moveAsideIfMigrationNeeded = deleteIfNeeded;
        // A newer file is readable, so it is never taken for a damaged one either.
        older.moveAsideIfUnreadable = deleteIfNeeded;
        older.migration = [](DbMigration&, int) { FAIL() << "no migration on a newer file"; };
        EXPECT_THROW(Db::open(older), DbNewerVersionException);
        EXPECT_EQ(fileHash(temp.path()), before);
    }
    auto db = Db::open(temp.config(noteSchemaConfig(), 5));
    EXPECT_EQ(db->count<NoteSchema>(), 1u);
}

// After a power cut the log's index may describe an older log. What decides about the file is
// read through it all the same, and the look writes neither the file nor its log.
TEST(Db, LooksAtALogBesideAStaleIndexWithoutWritingEither)
{
    TempDb temp;
    // Keeps the contents of the stored files as they were before any open, for the comparison
    // further down. The callback adds one note for each index it is called with, and the final
    // count of 8 tells that all of them can be read from the log.
    StoredFiles found = writtenWithAStaleIndex(temp.config(noteSchemaConfig(), 5), [](Db& db, int i) {
        db.add(note(QStringLiteral("n%1").arg(i), QStringLiteral("Keep")));
    });
    // The file says version 5 and 4 is asked for. The refusal can only come if the version was
    // read correctly in spite of the index that does not fit the log.
    EXPECT_THROW(Db::open(temp.config(noteSchemaConfig(), 4)), DbNewerVersionException);
    StoredFiles after = readStoredFiles(temp.path());
    // The index is rebuilt from the log; it is no data of the user's.
    found.erase(QStringLiteral("-shm"));
    after.erase(QStringLiteral("-shm"));
    expectSameFiles(after, found);
    EXPECT_EQ(Db::open(temp.config(noteSchemaConfig(), 5))->count<NoteSchema>(), 8u);
}

// The lock beside the file that opens and moves hold: one left behind by a program that ended
// keeps no later open out.
TEST(Db, ALockLeftBehindKeepsNoLaterOpenOut)
{
    const QDateTime anHourAgo = QDateTime::currentDateTimeUtc().addSecs(-3600);
    // Leaves a lock with the given text and dates it an hour back, so that it does not look like
    // one that another program has only just created and is still filling.
    const auto writeLock = [&](const QString& path, const QByteArray& text) {
        QFile lock(path);
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write(text);
        ASSERT_TRUE(lock.setFileTime(anHourAgo, QFileDevice::FileModificationTime));
    };
    // As QLockFile writes it: process, program, host, machine and the boot it was written in.
    QByteArray otherBoot = QSysInfo::bootUniqueId();
    std::reverse(otherBoot.begin(), otherBoot.end());
    // The process id, program name, host and machine all match the running test, so a check of
    // these alone would find the owner alive and wait for it. Only the boot id in the last line
    // tells that the lock is left over.
    const QByteArray thisProcessBeforeARestart = QByteArray::number(QCoreApplication::applicationPid())
        + '\n' + QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8() + '\n'
        + QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n' + otherBoot
        + '\n';
    const std::vector<std::pair<const char*, std::function<void(const QString&)>>> leftBehind{
        {"by a killed program", [](const QString& path) { lockOfAnEndedProcess(path); }},
        {"cut short while it was written", [&](const QString& path) { writeLock(path, {}); }},
        // Before a power cut, by the process whose id this program got after the restart.
        {"before a power cut, naming this program's process",
         [&](const QString& path) { writeLock(path, thisProcessBeforeARestart); }},
    };
    for (const auto& [what, leave] : leftBehind) {
        SCOPED_TRACE(what);
        TempDb temp;
        // The lock has to lie there before the first open, since it is the open that must get past
        // it. Every case uses a fresh directory, so no case profits from a lock that an earlier
        // one cleared.
        leave(temp.path() + QStringLiteral(".lock"));
        EXPECT_EQ(Db::open(temp.config(noteSchemaConfig()))->count<NoteSchema>(), 0u);
        // The instance opened in the line above is a temporary and already gone, so neither the
        // old lock nor a new one may remain.
        EXPECT_FALSE(QFileInfo::exists(temp.path() + QStringLiteral(".lock")));
    }
}

TEST(Db, AddFailsOnADuplicateKeyAndTheTransactionRollsBack)
{
    TempDb temp;
    auto db = Db::open(temp.config(noteSchemaConfig()));
    db->write([&] { db->add(note(QStringLiteral("n1"), QStringLiteral("First"))); });
    // The first add succeeds and only the second hits the existing key. That n2 is absent
    // afterwards proves that the whole transaction was undone, and the title "First" proves that
    // the failed add did not overwrite the stored note.
    EXPECT_THROW(db->write([&] {
        db->add(note(QStringLiteral("n2"), QStringLiteral("Second")));
        db->add(note(QStringLiteral("n1"), QStringLiteral("Again")));
    }),
                 DbDuplicateKeyException);
    EXPECT_EQ(sorted(db->all<NoteSchema>()), QStringLiteral("n1"));
    EXPECT_EQ(db->find<NoteSchema>(QStringLiteral("n1"))->title, QStringLiteral("First"));
    // The exception must also end the transaction itself; if it stayed open, the next write would
    // be refused as a nested one.
    EXPECT_FALSE(db->isInWriteTransaction());
    // Any error thrown inside the body undoes the whole transaction.
    EXPECT_THROW(db->write([&] {
        db->deleteAll<NoteSchema>();
        throw std::runtime_error("stop");
    }),
                 std::runtime_error);
    EXPECT_EQ(db->count<NoteSchema>(), 1u);
}

TEST(Db, ChangesNeedAWriteTransaction)
{
    TempDb temp;
    auto db = Db::open(temp.config(noteSchemaConfig()));
    EXPECT_THROW(db->add(note(QStringLiteral("n1"), QStringLiteral("x"))), DbException);
    EXPECT_THROW(db->deleteAll<NoteSchema>(), DbException);
    // Write transactions do not nest: the inner call throws, the exception passes through the
    // outer body and so ends that transaction too.
    EXPECT_THROW(db->write([&] { db->write([] {}); }), DbException);
    db->close();
    // After closing, reads are refused as well and do not come back as an empty list that could be
    // taken for an empty database.
    EXPECT_THROW(db->all<NoteSchema>(), DbException);
}

TEST(Db, AddOrReplaceKeepsTheStoredPosition)
{
    TempDb temp;
    auto db = Db::open(temp.config(noteSchemaConfig()));
    db->write([&] {
        // The keys are deliberately out of alphabetical order, so that a read sorted by key could
        // not pass for one in stored order.
        for (const char* id : {"c", "a", "b"}) {
            db->add(note(QString::fromLatin1(id), QStringLiteral("old")));
        }
    });
    db->write([&] {
        NoteSchema replaced = note(QStringLiteral("a"), QStringLiteral("new"));
        replaced.tags = {QStringLiteral("only")};
        db->addOrReplace(replaced);
        db->addOrReplace(note(QStringLiteral("d"), QStringLiteral("added")));
    });
    const auto all = db->all<NoteSchema>();
    EXPECT_EQ(sorted(all), QStringLiteral("c,a,b,d"));
    EXPECT_EQ(all[1].title, QStringLiteral("new"));
    // The replacement is complete: the tags of the old note are gone and not merged with the new
    // ones.
    EXPECT_EQ(all[1].tags, QStringList{QStringLiteral("only")});
    db->write([&] {
        EXPECT_TRUE(db->deleteByKey<NoteSchema>(QStringLiteral("a")));
        // Deleting a key that is no longer there is no error; the return value tells whether a row
        // was removed.
        EXPECT_FALSE(db->deleteByKey<NoteSchema>(QStringLiteral("a")));
    });
    EXPECT_EQ(sorted(db->all<NoteSchema>()), QStringLiteral("c,b,d"));
}

TEST(Db, QueriesBindTheirArgumentsExactly)
{
    TempDb temp;
    auto db = Db::open(temp.config(noteSchemaConfig()));
    // Contains both kinds of quotes, a backslash and SQL keywords. Put into the statement as text
    // it would end the literal early or change the condition; bound as a value it can match only
    // itself.
    const QString tricky = QStringLiteral("it's \"x\" \\ AND 1=1 OR '1'='1");
    db->write([&] {
        db->add(note(QStringLiteral("1"), QStringLiteral("Loc"), QStringLiteral("relaxed")));
        db->add(note(QStringLiteral("2"), QStringLiteral("Loc"), QStringLiteral("combat")));
        db->add(note(QStringLiteral("3"), tricky, QStringLiteral("relaxed")));
        db->add(note(QStringLiteral("4"), QStringLiteral("loc"), QStringLiteral("relaxed")));
        db->add(note(QStringLiteral("5"), tricky, QStringLiteral("mystical")));
    });
    const auto pair = [](const QString& title, const QString& situation) {
        return DbQuery::allOf({DbQuery::equals(QStringLiteral("title"), title),
                               DbQuery::equals(QStringLiteral("situation"), situation)});
    };
    // Exact and case-sensitive.
    EXPECT_EQ(sorted(db->query<NoteSchema>(pair(QStringLiteral("Loc"), QStringLiteral("relaxed")))), QStringLiteral("1"));
    EXPECT_EQ(sorted(db->query<NoteSchema>(pair(tricky, QStringLiteral("relaxed")))), QStringLiteral("3"));
    EXPECT_EQ(sorted(db->query<NoteSchema>(DbQuery::equals(QStringLiteral("title"), QStringLiteral("' OR 1=1 --")))),
              QString());
    EXPECT_EQ(sorted(db->query<NoteSchema>(DbQuery::anyOf({}))), QString());
    EXPECT_EQ(sorted(db->query<NoteSchema>(DbQuery::notEquals(QStringLiteral("situation"), QStringLiteral("relaxed")))),
              QStringLiteral("2,5"));
    // Text compares by character code, where upper case comes before lower case: "Loc" < "it's..."
    // < "loc". Running down, that gives note 4, then 3 and 5, then 1 and 2, and notes with equal
    // titles keep their ascending stored order.
    EXPECT_EQ(sorted(db->query<NoteSchema>(DbQuery::all().sortedBy(QStringLiteral("title"), false))),
              QStringLiteral("4,3,5,1,2"));

    // Deleting the rows of a list of pairs removes exactly those.
    db->write([&] {
        // Each pair must hold as a unit. Note 1 has the title of one pair and the situation of the
        // other, so a delete that checked titles and situations separately would take it too. Only
        // 3 and 2 match a full pair.
        const std::size_t deleted = db->deleteWhere<NoteSchema>(
            DbQuery::anyOf({pair(tricky, QStringLiteral("relaxed")), pair(QStringLiteral("Loc"), QStringLiteral("combat"))}));
        EXPECT_EQ(deleted, 2u);
    });
    EXPECT_EQ(sorted(db->all<NoteSchema>()), QStringLiteral("1,4,5"));

    // Only declared columns can be queried, with values of their type.
    EXPECT_THROW(db->query<NoteSchema>(DbQuery::equals(QStringLiteral("tags"), QStringLiteral("a=1"))), DbSchemaException);
    // A property name becomes part of the statement as an identifier and cannot be bound like a
    // value, which is why an undeclared name has to be refused before any SQL is run.
    EXPECT_THROW(db->query<NoteSchema>(DbQuery::equals(QStringLiteral("title; DROP TABLE x"), 1)), DbSchemaException);
    EXPECT_THROW(db->query<NoteSchema>(DbQuery::equals(QStringLiteral("title"), 5)), DbSchemaException);
}

TEST(Db, LinksAreQueriedAndEmptiedWhenTheirTargetGoes)
{
    TempDb temp;
    auto db = Db::open(temp.config(noteSchemaConfig()));
    db->write([&] {
        NoteSchema linked = note(QStringLiteral("n1"), QStringLiteral("Linked"));
        linked.owner = PersonSchema{QStringLiteral("p1"), QStringLiteral("Ada")};
        db->add(linked);
        db->add(note(QStringLiteral("n2"), QStringLiteral("Alone")));
        // A link given by key must point at a stored object.
        Json byKey = note(QStringLiteral("n3"), QStringLiteral("ByKey")).toDoc();
        byKey["owner"] = "p1";
        // The person p1 was stored only a moment ago with n1, so the check for the target must
        // already see what the same transaction has written.
        db->addDoc(QStringLiteral("NoteSchema"), byKey);
        byKey["id"] = "n4";
        byKey["owner"] = "nobody";
        // The exception is caught inside the body and never reaches write(), so the transaction
        // goes on and commits n1 to n3. Only n4 is left out, as the query for set links shows.
        EXPECT_THROW(db->addDoc(QStringLiteral("NoteSchema"), byKey), DbException);
    });
    EXPECT_EQ(sorted(db->query<NoteSchema>(DbQuery::isNotNull(QStringLiteral("owner")))), QStringLiteral("n1,n3"));
    EXPECT_EQ(sorted(db->query<NoteSchema>(DbQuery::equals(QStringLiteral("owner"), QStringLiteral("p1")))),
              QStringLiteral("n1,n3"));
    db->write([&] { db->deleteByKey<PersonSchema>(QStringLiteral("p1")); });
    EXPECT_EQ(sorted(db->query<NoteSchema>(DbQuery::isNotNull(QStringLiteral("owner")))), QString());
    // The query above reads the link's column, while this reads the whole object. Both must agree
    // that the owner is gone, and the note itself must survive the deletion of its person.
    EXPECT_FALSE(db->find<NoteSchema>(QStringLiteral("n1"))->owner.has_value());
}

TEST(Db, RejectsObjectsThatDoNotMatchTheirDeclaration)
{
    TempDb temp;
    auto db = Db::open(temp.config(noteSchemaConfig()));
    // Every case below copies this valid document and changes one thing, so a refusal can be
    // traced to that single change.
    const Json good = note(QStringLiteral("n1"), QStringLiteral("x")).toDoc();
    struct Case {
        const char* what;
        Json doc;
    };
    std::vector<Case> cases;
    Json missing = good;
    missing.erase("title");
    cases.push_back({"missing required", missing});
    Json wrongType = good;
    wrongType["title"] = 3;
    cases.push_back({"wrong type", wrongType});
    Json undeclared = good;
    undeclared["password"] = "secret";
    cases.push_back({"undeclared", undeclared});
    Json badList = good;
    // The first element is a string and not a pair, so the JSON library reads this list as an
    // array of two elements and not as an object.
    badList["tags"] = {"a", nullptr};
    cases.push_back({"null element", badList});
    for (const Case& c : cases) {
        EXPECT_THROW(db->write([&] { db->addDoc(QStringLiteral("NoteSchema"), c.doc); }), DbSchemaException) << c.what;
    }
    EXPECT_EQ(db->count<NoteSchema>(), 0u);
}

TEST(Db, SchemaGroupsKeepTheFirstOfRepeatedTypes)
{
    // Five entries with two repeats give three types, in the order of their first appearance: note
    // and meta come from the first group, the person from the second, and the third group adds
    // nothing.
    const DbSchemaList merged = mergeSchemaGroups(
        {{NoteSchema::schema(), NoteMetaSchema::schema()}, {PersonSchema::schema(), NoteMetaSchema::schema()},
         {NoteSchema::schema()}});
    ASSERT_EQ(merged.size(), 3u);
    EXPECT_EQ(merged[0]->name(), QStringLiteral("NoteSchema"));
    EXPECT_EQ(merged[1]->name(), QStringLiteral("NoteMetaSchema"));
    EXPECT_EQ(merged[2]->name(), QStringLiteral("PersonSchema"));
    // The declaration is built once and shared.
    EXPECT_EQ(NoteSchema::schema().get(), NoteSchema::schema().get());
}

TEST(Db, UpperCaseIdsComeBackLowerCasedThroughAMapper)
{
    struct NoteModel {
        QString id;
    };
    struct NoteMapper : IMapper<NoteModel, NoteSchema> {
        // The lower-casing happens on the way out of the store only. mapToB passes the id on as it
        // is, so the stored key keeps its capitals and must be looked up with them.
        NoteModel mapToA(const NoteSchema& schema) const override { return {idFromStored(schema.id)}; }
        NoteSchema mapToB(const NoteModel& model) const override { return note(model.id, QStringLiteral("t")); }
    };
    TempDb temp;
    auto db = Db::open(temp.config(noteSchemaConfig()));
    const NoteMapper mapper;
    db->write([&] {
        db->add(mapper.mapToB({QStringLiteral("3F2A9C00-AAAA-4BBB-8CCC-DDDDEEEEFFFF")}));
        db->add(mapper.mapToB({QStringLiteral("ABC-P")}));
    });
    // Written unchanged, read lower-cased; a private id is no UUID and passes the same way.
    EXPECT_TRUE(db->find<NoteSchema>(QStringLiteral("3F2A9C00-AAAA-4BBB-8CCC-DDDDEEEEFFFF")).has_value());
    const auto all = db->all<NoteSchema>();
    EXPECT_EQ(mapper.mapToA(all[0]).id, QStringLiteral("3f2a9c00-aaaa-4bbb-8ccc-ddddeeeeffff"));
    EXPECT_EQ(mapper.mapToA(all[1]).id, QStringLiteral("abc-p"));
}

TEST(Db, RefusesRealsThatJsonCannotHold)
{
    // JSON has no NaN or infinity: such a value would be stored as null and the object could
    // not be read back.
    const DbSchemaList layout = {std::make_shared<const DbObjectSchema>(
        QStringLiteral("VolumeSchema"), DbObjectKind::topLevel,
        std::vector<DbProperty>{db::primaryKey(QStringLiteral("id")), db::real(QStringLiteral("volume")),
                                db::list(QStringLiteral("curve"), DbValueType::real)})};
    TempDb temp;
    auto db = Db::open(temp.config(layout));
    for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()}) {
        EXPECT_THROW(db->write([&] {
            db->addDoc(QStringLiteral("VolumeSchema"), {{"id", "single"}, {"volume", bad}, {"curve", Json::array()}});
        }),
                     DbSchemaException);
        EXPECT_THROW(db->write([&] {
            db->addDoc(QStringLiteral("VolumeSchema"), {{"id", "list"}, {"volume", 1.0}, {"curve", {0.5, bad}}});
        }),
                     DbSchemaException);
    }
    EXPECT_EQ(db->countDocs(QStringLiteral("VolumeSchema"), DbQuery::all()), 0u);
    db->write([&] { db->addDoc(QStringLiteral("VolumeSchema"), {{"id", "ok"}, {"volume", 2.0}, {"curve", {0.5, 1}}}); });
    const auto stored = db->findDoc(QStringLiteral("VolumeSchema"), QStringLiteral("ok"));
    // The whole number 1 was written into a list of reals and comes back as 1.0, and the
    // properties keep their declared order.
    EXPECT_EQ(stored->dump(), R"({"id":"ok","volume":2.0,"curve":[0.5,1.0]})");
}

TEST(Db, QueriesWithMoreValuesThanOneStatementTakes)
{
    // Deleting the rows of many location and situation pairs binds two values per pair; SQLite
    // takes at most 999 in one statement.
    TempDb temp;
    auto db = Db::open(temp.config(noteSchemaConfig()));
    const auto situation = [](int i) { return i % 2 == 0 ? QStringLiteral("relaxed") : QStringLiteral("combat"); };
    db->write([&] {
        for (int i = 0; i < 700; ++i) {
            db->add(note(QStringLiteral("n%1").arg(i, 3, 10, QLatin1Char('0')), QString::number(i), situation(i)));
        }
    });
    std::vector<DbQuery> pairs;
    // Builds the pairs from 599 down to 0, the reverse of the stored order. A result that simply
    // followed the pairs would start with n599, whereas the checks below expect n000 first. With
    // 600 pairs of two values each, 1200 values are needed.
    for (int i = 599; i >= 0; --i) {
        pairs.push_back(DbQuery::allOf({DbQuery::equals(QStringLiteral("title"), QString::number(i)),
                                        DbQuery::equals(QStringLiteral("situation"), situation(i))}));
    }
    // Pairs that match nothing, and one repeated, change nothing.
    pairs.push_back(DbQuery::allOf({DbQuery::equals(QStringLiteral("title"), QStringLiteral("650")),
                                    DbQuery::equals(QStringLiteral("situation"), situation(651))}));
    // Repeats the pair for note 599. That note must be counted, returned and deleted once, so the
    // totals stay at 600 and do not become 601.
    pairs.push_back(pairs.front());
    const DbQuery many = DbQuery::anyOf(pairs);

    EXPECT_EQ(db->count<NoteSchema>(many), 600u);
    const auto found = db->query<NoteSchema>(many);
    ASSERT_EQ(found.size(), 600u);
    EXPECT_EQ(found.front().id, QStringLiteral("n000"));
    EXPECT_EQ(found.back().id, QStringLiteral("n599"));
    const auto sortedDown = db->query<NoteSchema>(many.sortedBy(QStringLiteral("title"), false));
    ASSERT_EQ(sortedDown.size(), 600u);
    // Titles are text, so "99" is the greatest of "0" to "599" and comes before "599". The sort
    // has to hold over the whole result, however many statements it was gathered from.
    EXPECT_EQ(sortedDown.front().title, QStringLiteral("99"));

    db->write([&] { EXPECT_EQ(db->deleteWhere<NoteSchema>(many), 600u); });
    const auto rest = db->all<NoteSchema>();
    // Notes 600 to 699 were in no matching pair, which leaves exactly 100.
    ASSERT_EQ(rest.size(), 100u);
    EXPECT_EQ(rest.front().id, QStringLiteral("n600"));
    EXPECT_EQ(db->count<NoteSchema>(many), 0u);
}

TEST(Db, LooksUpAPropertyWithoutColumnThroughAnIndexThatFollowsEveryWrite)
{
    TempDb temp;
    // Holds a letter outside ASCII and quotes that JSON text must escape, so a lookup that
    // compared stored text without decoding it would miss the name.
    const QString quoted = QStringLiteral("Zo\u00eb \"Z\"");
    const auto named = [](Db& db, const QString& name) {
        QStringList ids;
        for (const PersonSchema& person : db.findBy<PersonSchema>(QStringLiteral("name"), name)) {
            ids << person.id;
        }
        return ids.join(QLatin1Char(','));
    };
    {
        auto db = Db::open(temp.config(noteSchemaConfig()));
        db->write([&] {
            db->add(PersonSchema { QStringLiteral("p1"), QStringLiteral("Ada") });
            db->add(PersonSchema { QStringLiteral("p2"), quoted });
            db->add(PersonSchema { QStringLiteral("p3"), QStringLiteral("Ada") });
        });
        // The first lookup builds the index from the stored documents.
        EXPECT_EQ(named(*db, QStringLiteral("Ada")), QStringLiteral("p1,p3"));
        EXPECT_EQ(named(*db, quoted), QStringLiteral("p2"));
        EXPECT_EQ(named(*db, QStringLiteral("Nobody")), QString());

        db->write([&] {
            // Renaming has to move p1 within the index: it must vanish under "Ada" and appear
            // under "Cy". With p4 stored through the note, "Ada" then lists p3 and p4.
            db->addOrReplace(PersonSchema { QStringLiteral("p1"), QStringLiteral("Cy") });
            // A linked object given whole is stored on its own, and indexed as such.
            NoteSchema owned = note(QStringLiteral("n1"), QStringLiteral("Cave"));
            owned.owner = PersonSchema { QStringLiteral("p4"), QStringLiteral("Ada") };
            db->add(owned);
        });
        EXPECT_EQ(named(*db, QStringLiteral("Ada")), QStringLiteral("p3,p4"));
        EXPECT_EQ(named(*db, QStringLiteral("Cy")), QStringLiteral("p1"));

        db->write([&] {
            EXPECT_TRUE(db->deleteByKey<PersonSchema>(QStringLiteral("p3")));
            // Deletes by a condition and not by key, so the index has to learn which objects went
            // although the caller never named them one by one.
            db->deleteWhere<PersonSchema>(DbQuery::equals(QStringLiteral("id"), QStringLiteral("p2")));
        });
        EXPECT_EQ(named(*db, QStringLiteral("Ada")), QStringLiteral("p4"));
        EXPECT_EQ(named(*db, quoted), QString());

        // Writes that are rolled back leave no trace in the lookups.
        EXPECT_THROW(db->write([&] {
            db->addOrReplace(PersonSchema { QStringLiteral("p4"), QStringLiteral("Cy") });
            db->add(PersonSchema { QStringLiteral("p5"), QStringLiteral("Ada") });
            // Inside the transaction the lookup already sees the uncommitted change, p4 under
            // "Cy". The duplicate key that follows undoes it, after which p4 must be back under
            // "Ada" and p5 must be unknown.
            EXPECT_EQ(named(*db, QStringLiteral("Cy")), QStringLiteral("p1,p4"));
            db->add(PersonSchema { QStringLiteral("p1"), QStringLiteral("again") });
        }),
            DbDuplicateKeyException);
        EXPECT_EQ(named(*db, QStringLiteral("Ada")), QStringLiteral("p4"));
        EXPECT_EQ(named(*db, QStringLiteral("Cy")), QStringLiteral("p1"));
        db->close();
    }
    auto db = Db::open(temp.config(noteSchemaConfig()));
    EXPECT_EQ(named(*db, QStringLiteral("Ada")), QStringLiteral("p4"));
    EXPECT_EQ(named(*db, QStringLiteral("Cy")), QStringLiteral("p1"));
    // A property of an embedded object is looked up the same way.
    const auto coloured = [&](const QString& color) {
        return sorted(db->findBy<NoteSchema>(QStringLiteral("meta.color"), color));
    };
    db->write([&] {
        NoteSchema green = note(QStringLiteral("n2"), QStringLiteral("Lake"));
        green.color = QStringLiteral("green");
        db->add(green);
    });
    EXPECT_EQ(coloured(QStringLiteral("green")), QStringLiteral("n2"));
    db->write([&] {
        // The same key gets another colour while n3 takes the old one, so the index must drop n2
        // from "green" as well as add it to "red".
        NoteSchema red = note(QStringLiteral("n2"), QStringLiteral("Lake"));
        red.color = QStringLiteral("red");
        db->addOrReplace(red);
        NoteSchema green = note(QStringLiteral("n3"), QStringLiteral("Hill"));
        green.color = QStringLiteral("green");
        db->add(green);
    });
    EXPECT_EQ(coloured(QStringLiteral("green")), QStringLiteral("n3"));
    EXPECT_EQ(coloured(QStringLiteral("red")), QStringLiteral("n2"));
    // A property with a column is asked of the database itself; a list has no single value.
    EXPECT_EQ(db->findBy<NoteSchema>(QStringLiteral("title"), QStringLiteral("Cave")).size(), 1u);
    EXPECT_THROW(db->findBy<NoteSchema>(QStringLiteral("tags"), QStringLiteral("a=1")), DbSchemaException);
    EXPECT_THROW(db->findBy<PersonSchema>(QStringLiteral("age"), 3), DbSchemaException);
    // The dotted path reaches into an embedded object such as meta but does not cross a link. The
    // name belongs to the person's own document and has to be looked up there.
    EXPECT_THROW(
        db->findBy<NoteSchema>(QStringLiteral("owner.name"), QStringLiteral("Ada")), DbSchemaException);
}

TEST(Db, AnIndexReadInTheBackgroundKeepsTheWritesMadeMeanwhile)
{
    TempDb temp;
    auto db = Db::open(temp.config(noteSchemaConfig()));
    const QString person = PersonSchema::schema()->name();
    const QString name = QStringLiteral("name");
    const auto named = [&](const QString& value) {
        QStringList ids;
        for (const PersonSchema& found : db->findBy<PersonSchema>(name, value)) {
            ids << found.id;
        }
        return ids.join(QLatin1Char(','));
    };
    db->write([&] {
        db->add(PersonSchema { QStringLiteral("p1"), QStringLiteral("Ada") });
        db->add(PersonSchema { QStringLiteral("p2"), QStringLiteral("Bo") });
        db->add(PersonSchema { QStringLiteral("p3"), QStringLiteral("Ada") });
    });

    // The background read sees the file as it was when the build started; these writes come after.
    QCoro::Task<void> building = db->prepareIndex(person, name);
    db->write([&] {
        db->addOrReplace(PersonSchema { QStringLiteral("p1"), QStringLiteral("Bo") });
        db->add(PersonSchema { QStringLiteral("p4"), QStringLiteral("Ada") });
        EXPECT_TRUE(db->deleteByKey<PersonSchema>(QStringLiteral("p3")));
    });
    // Only now do the background read and the later writes come together. Taking the old state as
    // it was would give p1 and p3 for "Ada"; with the writes applied on top, p4 alone is left
    // there, and p1 has joined p2 under "Bo".
    waitForTask(std::move(building));
    EXPECT_EQ(named(QStringLiteral("Ada")), QStringLiteral("p4"));
    EXPECT_EQ(named(QStringLiteral("Bo")), QStringLiteral("p1,p2"));

    // A write rolled back while the index is read leaves no trace in it.
    const QString color = QStringLiteral("meta.color");
    db->write([&] {
        NoteSchema green = note(QStringLiteral("n1"), QStringLiteral("Lake"));
        green.color = QStringLiteral("green");
        db->add(green);
    });
    building = db->prepareIndex(NoteSchema::schema()->name(), color);
    // The replacement to red succeeds first and the duplicate add then undoes it. Had the running
    // build kept note of the change without undoing it, n1 would end up under "red".
    EXPECT_THROW(db->write([&] {
        NoteSchema red = note(QStringLiteral("n1"), QStringLiteral("Lake"));
        red.color = QStringLiteral("red");
        db->addOrReplace(red);
        db->add(note(QStringLiteral("n1"), QStringLiteral("again")));
    }),
        DbDuplicateKeyException);
    waitForTask(std::move(building));
    EXPECT_EQ(sorted(db->findBy<NoteSchema>(color, QStringLiteral("green"))), QStringLiteral("n1"));
    EXPECT_EQ(sorted(db->findBy<NoteSchema>(color, QStringLiteral("red"))), QString());

    // Gone while a read runs: the build ends without touching it.
    auto other = Db::open(temp.config(noteSchemaConfig()));
    building = other->prepareIndex(person, name);
    // Destroys the database while the task for it is still held. The task must cope with the
    // missing owner and finish normally when it is waited for.
    other.reset();
    EXPECT_NO_THROW(waitForTask(std::move(building)));
}

TEST(Db, ReadsTheMatchingObjectsAPartAtATimeInStoredOrder)
{
    TempDb temp;
    auto db = Db::open(temp.config(noteSchemaConfig()));
    const QString notes = NoteSchema::schema()->name();
    db->write([&] {
        for (int i = 0; i < 40; ++i) {
            db->add(note(QStringLiteral("n%1").arg(i, 2, 10, QLatin1Char('0')), QString::number(i),
                i % 2 == 0 ? QStringLiteral("relaxed") : QStringLiteral("combat")));
        }
    });
    db->write([&] {
        // A replacement keeps its place; the gap of a deleted row is skipped.
        db->addOrReplace(note(QStringLiteral("n02"), QStringLiteral("again")));
        EXPECT_TRUE(db->deleteByKey<NoteSchema>(QStringLiteral("n04")));
        db->add(note(QStringLiteral("n40"), QStringLiteral("last")));
    });
    const DbQuery relaxed = DbQuery::equals(QStringLiteral("situation"), QStringLiteral("relaxed"));
    QStringList expected;
    // Even numbers from 0 to 40 without the deleted 4 make 20 expected ids.
    for (int i = 0; i <= 40; i += 2) {
        if (i != 4) {
            expected << QStringLiteral("n%1").arg(i, 2, 10, QLatin1Char('0'));
        }
    }
    // The 20 matches divide evenly by 4, leave a shorter last part with 7 (7, 7 and 6) and fit
    // into a single part with 100. With 1, every object is a boundary between parts.
    for (const int limit : { 1, 4, 7, 100 }) {
        // Starts below every possible row position so that the first object is included. Each read
        // moves the variable on through the reference, and the next call continues after the last
        // object returned.
        std::int64_t position = std::numeric_limits<std::int64_t>::min();
        QStringList ids;
        // The bound stops the test if the position ever fails to advance. It leaves room for the
        // longest run, which is the keys one at a time: 40 parts and an empty one.
        for (int parts = 0; parts < 50; ++parts) {
            const std::vector<Json> part = db->queryDocsAfter(notes, relaxed, position, limit);
            if (part.empty()) {
                break;
            }
            EXPECT_LE(part.size(), static_cast<std::size_t>(limit));
            for (const Json& doc : part) {
                ids << QString::fromStdString(doc.at("id").get<std::string>());
            }
        }
        EXPECT_EQ(ids, expected) << "parts of " << limit;

        // Only the keys: every object in turn, each with whether it matches.
        position = std::numeric_limits<std::int64_t>::min();
        QStringList keys;
        QStringList matching;
        for (int parts = 0; parts < 50; ++parts) {
            // The limit counts objects here and not matches, so a part may hold only keys that do
            // not match. An empty part therefore means the end of the objects and not merely a
            // stretch without matches.
            const std::vector<DbKeyMatch> part = db->keysAfter(notes, relaxed, position, limit);
            if (part.empty()) {
                break;
            }
            EXPECT_LE(part.size(), static_cast<std::size_t>(limit));
            for (const DbKeyMatch& key : part) {
                keys << key.key.toString();
                if (key.matches) {
                    matching << key.key.toString();
                }
            }
        }
        // The 40 original notes lose n04 and gain n40, so the number stays the same.
        EXPECT_EQ(keys.size(), 40) << "parts of " << limit;
        EXPECT_EQ(keys.first(), QStringLiteral("n00"));
        EXPECT_EQ(keys.last(), QStringLiteral("n40"));
        EXPECT_FALSE(keys.contains(QStringLiteral("n04")));
        EXPECT_EQ(matching, expected) << "parts of " << limit;
    }
    std::int64_t position = 0;
    // The position marks a place in stored order. Under a sort by title, "everything after this
    // position" would not describe the next part, so a sorted query is refused by both reads.
    EXPECT_THROW(db->queryDocsAfter(notes, relaxed.sortedBy(QStringLiteral("title"), true), position, 4),
        DbSchemaException);
    EXPECT_THROW(db->keysAfter(notes, relaxed.sortedBy(QStringLiteral("title"), true), position, 4),
        DbSchemaException);
}
