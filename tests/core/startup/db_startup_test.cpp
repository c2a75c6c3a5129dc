#include "core/startup/db_startup.h"
#include "common/constants/environment_constants.h"
#include "common/persistence/db_move_aside.h"
#include "common/data_providers/preferences/preferences.h"
#include "common/services/environment/i_selected_environment_key_data_provider.h"
#include "common/utils/task_utils.h"
#include "core/global_data/global_data.h"
#include "common/models/legacy/alias_schema_old.h"
#include "common/models/legacy/preset_data_schema_old.h"
#include "common/models/legacy/scene_config_schema_temp.h"
#include "common/models/locsit_music_map/locsit_music_map_schema.h"
#include "common/models/universe/universe_schema.h"
#include "common/exception_handling/exceptions/startup_exceptions.h"
#include "features/drawer/services/sr_zip_package_creator.h"
#include "utils/logger/logger.h"
#include "support/ordinary_file_rights.h"
#include "support/raised.h"
#include "support/reported_errors.h"
#include "support/temp_db.h"
#include "utils/service_locator/service_locator.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;
using Json = nlohmann::ordered_json;

namespace {

const QString kPreset = QStringLiteral("PresetDataSchema");
const QString kMeta = DbMetaSchema::schema()->name();
const std::vector<Json> kMetaAt13 { Json { { "schemaVersion", 13 } } };

// The libraries a start moves aside, on a file system with hard links and on one without.
struct MoveCase {
    const char* what;
    bool damaged;
    bool links;
};
const MoveCase kMoveCases[] = {
    { "damaged file, hard links", true, true },
    { "damaged file, no hard links", true, false },
    { "file to migrate, hard links", false, true },
    { "file to migrate, no hard links", false, false },
};

class FixedEnvironment : public ISelectedEnvironmentKeyDataProvider {
public:
    explicit FixedEnvironment(EnvironmentKey key)
        : m_key(key)
    {
    }
    EnvironmentKey getSelectedEnvironmentKey() const override { return m_key; }
    QCoro::Task<void> storeSelectedEnvironmentKey(EnvironmentKey key) override
    {
        m_key = key;
        co_return;
    }

private:
    EnvironmentKey m_key;
};

class DbStartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ServiceLocator::resetForTesting();
        setDbKey(TempDb::key());
        waitForTask(preferences.load());
    }
    void TearDown() override
    {
        ServiceLocator::resetForTesting();
        Preferences::resetInstanceForTesting();
        setDbKey({});
        GlobalData::instance().filePaths.databasePath.clear();
        GlobalData::instance().general.databaseMovedAside = false;
    }

    void selectEnvironment(EnvironmentKey key)
    {
        ServiceLocator::instance().registerSingleton<ISelectedEnvironmentKeyDataProvider>(
            std::make_shared<FixedEnvironment>(key));
    }
    QString documents() const { return errors.capture.documentsPath(); }
    QString dbPath() const { return documents() + QStringLiteral("/support/sonorell.db"); }

    // A file written before this start, with the given layout, version and key.
    DbConfiguration stored(
        const DbSchemaList& layout, int version, const QByteArray& key = TempDb::key()) const
    {
        DbConfiguration configuration;
        configuration.schemas = layout;
        configuration.path = dbPath();
        configuration.schemaVersion = version;
        configuration.key = key;
        return configuration;
    }
    void writeFile(const DbSchemaList& layout, int version, const std::function<void(Db&)>& body,
        const QByteArray& key = TempDb::key())
    {
        QDir().mkpath(QFileInfo(dbPath()).absolutePath());
        auto db = Db::open(stored(layout, version, key));
        db->write([&] { body(*db); });
    }
    void writePresetFile(const QString& folder, const QByteArray& text)
    {
        QDir().mkpath(folder);
        QFile file(folder + QStringLiteral("/old.srpreset"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    static QByteArray readFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString supportFolder() const { return documents() + QStringLiteral("/support"); }
    void emptySupportFolder() const
    {
        QDir(supportFolder()).removeRecursively();
        QDir().mkpath(supportFolder());
    }
    // A version-11 file whose aliases lack the tags the migration reads.
    static DbSchemaList unmigratableLayout()
    {
        return { std::make_shared<const DbObjectSchema>(QStringLiteral("AliasSchema"), DbObjectKind::topLevel,
            std::vector<DbProperty> { db::primaryKey(QStringLiteral("id"), DbValueType::integer),
                db::text(QStringLiteral("name")) }) };
    }
    // A library written over two sessions, the last of which ended with its newest pages in the
    // log; then the file itself is damaged. Gives the files as they lie on disk.
    StoredFiles writeDamagedLibraryWithItsLog()
    {
        writeFile(DbStartup::latestSchemaList(), 13, [](Db& db) { db.add(DbMetaSchema(13)); });
        StoredFiles found = writtenAndLeftOpen(stored(DbStartup::latestSchemaList(), 13), [](Db& db) {
            db.deleteAll<DbMetaSchema>();
            db.add(DbMetaSchema(13));
        });
        QByteArray garbage(found[QString()].size(), '\0');
        QRandomGenerator(4711).fillRange(reinterpret_cast<quint32*>(garbage.data()), garbage.size() / 4);
        found[QString()] = garbage;
        writeStoredFiles(dbPath(), found);
        return found;
    }
    // The files moved aside in the support folder: each kept set by its main file's name, and the
    // names of companions kept without their main file.
    struct KeptSets {
        std::map<QString, StoredFiles> sets;
        QStringList orphans;
    };
    KeptSets keptSets() const
    {
        KeptSets kept;
        const QDir folder(supportFolder());
        const QStringList names = folder.entryList({ QStringLiteral("sonorell.db.moved-*") }, QDir::Files);
        for (const QString& name : names) {
            QString main = name;
            for (const QString& suffix :
                { QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal") }) {
                if (name.endsWith(suffix)) {
                    main.chop(suffix.size());
                }
            }
            if (main == name) {
                kept.sets[name] = readStoredFiles(folder.filePath(name));
            } else if (!names.contains(main)) {
                kept.orphans << name;
            }
        }
        return kept;
    }

    // A library that the start moves aside, with the preference its last start left: a damaged
    // file with its log, or a file whose migration fails (its newest pages in its log). Gives the
    // files as they lie on disk.
    StoredFiles writeLibraryToMoveAside(bool damaged)
    {
        if (damaged) {
            waitForTask(preferences.setSchemaVersion(13));
            return writeDamagedLibraryWithItsLog();
        }
        waitForTask(preferences.setSchemaVersion(11));
        writeFile(unmigratableLayout(), 11, [](Db& db) {
            db.addDoc(QStringLiteral("AliasSchema"), { { "id", 1 }, { "name", "Storm" } });
        });
        return writtenAndLeftOpen(stored(unmigratableLayout(), 11), [](Db& db) {
            db.addDoc(QStringLiteral("AliasSchema"), { { "id", 2 }, { "name", "Swamp" } });
        });
    }
    // After the start that follows a move aside, whole or cut short: the library (found as
    // writeLibraryToMoveAside gave it) is kept whole exactly once, with nothing else left of the
    // move: a damaged file byte for byte with its log, a file to migrate with all its rows.
    void expectKeptWholeOnce(bool damaged, StoredFiles found) const
    {
        const KeptSets kept = keptSets();
        EXPECT_EQ(kept.orphans, QStringList());
        ASSERT_EQ(kept.sets.size(), 1u);
        if (damaged) {
            // The index is rebuilt from the log whenever the file is opened: it is not kept.
            found.erase(QStringLiteral("-shm"));
            expectSameFiles(kept.sets.begin()->second, found);
        } else {
            DbConfiguration old = stored(unmigratableLayout(), 11);
            old.path = supportFolder() + QLatin1Char('/') + kept.sets.begin()->first;
            EXPECT_EQ(Db::open(old)->countDocs(QStringLiteral("AliasSchema"), DbQuery::all()), 2u);
        }
    }

    // A library of the version before the current one, which the start migrates, with a universe.
    void writeLibraryToMigrate()
    {
        waitForTask(preferences.setSchemaVersion(12));
        writeFile(DbStartup::latestSchemaList(), 12, [](Db& db) {
            db.add(DbMetaSchema(12));
            db.add(UniverseSchema(
                QStringLiteral("Kept"), 4, std::nullopt, std::nullopt, {}, QStringLiteral("Fantasy")));
        });
    }
    // The second program, started in one of its ways; returns once it said the line.
    static void startHelper(QProcess& program, const QStringList& arguments, const QByteArray& line)
    {
        program.start(QStringLiteral(SONORELL_DB_MOVE_ASIDE_HELPER), arguments);
        ASSERT_TRUE(program.waitForStarted());
        QByteArray output;
        while (!output.contains(line) && program.waitForReadyRead(10000)) {
            output += program.readAllStandardOutput();
        }
        ASSERT_TRUE(output.contains(line)) << output.data();
    }
    // What a start that nothing may move tells the user; fails the test when it does not end so.
    QString blockedText(DbStartup& component)
    {
        QString text;
        try {
            waitForTask(component.start());
            ADD_FAILURE() << "the start went on";
        } catch (const StartupBlockedException& blocked) {
            text = blocked.message();
        }
        return text;
    }
    // The start-up's lines from the given one on that say a library was deleted and re-created.
    QStringList deletedLines(qsizetype from = 0) const
    {
        return startupLines().mid(from).filter(
            QRegularExpression(QStringLiteral("deleted and re-created|deleting and recreating")));
    }

    void start() { waitForTask(startup.start()); }
    std::shared_ptr<Db> registered() { return ServiceLocator::instance().get<Db>(); }
    std::vector<Json> metaRows() { return registered()->queryDocs(kMeta, DbQuery::all()); }
    // The start-up's own lines, without the module tag.
    QStringList startupLines() const
    {
        QStringList lines;
        for (const QString& line : errors.capture.lines().filter(QStringLiteral("[Startup] "))) {
            lines << line.left(5) + line.mid(line.indexOf(QStringLiteral("[Startup] ")) + 10);
        }
        return lines;
    }

    ReportedErrors errors { true };
    QTemporaryDir preferencesDir;
    Preferences preferences { preferencesDir.filePath(QStringLiteral("preferences.json")), [] {} };
    DbStartup startup;
};

} // namespace

TEST_F(DbStartupTest, AFirstStartCreatesVersion4MigratesItTo13AndRunsTheUpgradeWithAnEmptyMap)
{
    selectEnvironment(EnvironmentKey::production);
    start();

    EXPECT_EQ(GlobalData::instance().filePaths.databasePath, dbPath());
    EXPECT_EQ(registered()->path(), dbPath());
    EXPECT_EQ(registered()->schemaVersion(), 13);
    EXPECT_EQ(metaRows(), kMetaAt13);
    EXPECT_EQ(preferences.schemaVersion(), 13);
    EXPECT_FALSE(startup.aliasIdToProductionCode().has_value());
    const QString presets = documents() + QStringLiteral("/presets");
    EXPECT_EQ(startupLines(),
        (QStringList {
            QStringLiteral("A I: Realm db: Realm startup begin"),
            QStringLiteral("A I: Database path: ") + dbPath(),
            QStringLiteral("A I: Realm db: Loaded schema version from last session from preferences: 0"),
            QStringLiteral("A I: Realm db: Hard-coded latest valid scheme-version  : 13"),
            QStringLiteral("A I: Realm db: Try the migration for schema 4"),
            QStringLiteral(
                "A I: Realm db: Try to open realm Schema 4 (the problematic version because of the "
                "scenes table) ..."),
            QStringLiteral("A I: Realm db: Store schemaVersion: 4 to preferences"),
            QStringLiteral("A I: Realm db: Open and Migration to Schema 4 completed."),
            QStringLiteral("A I: Realm db: Verifying the database ..."),
            QStringLiteral("A I: Realm db: Attempting to open database with Realm schema version 13 ..."),
            QStringLiteral("A I: Realm db: Migration schema 4 to new schema 13 running ..."),
            QStringLiteral("A I: Realm db: Migrated 0 Universe entries"),
            QStringLiteral("A I: Realm db: Updated 0 embedded scenes with missing UUIDs."),
            QStringLiteral("A I: Realm db: Migration v13: re-keyed 0 aliases (dropped: 0)"),
            QStringLiteral("A I: Realm db: Migration v13: translated 0 preset alias references (dropped: 0)"),
            QStringLiteral("A I: Realm db: Migration v13: translated 0 LocSitMusicMap rows (deleted: 0)"),
            QStringLiteral(
                "A I: Realm db: Migration v13: translated 0 local asset situation music references "
                "(dropped: 0)"),
            QStringLiteral("A I: Realm db: Migration schema 4 to new schema 13 completed"),
            QStringLiteral("A I: Realm db: Schema version of database: 13"),
            QStringLiteral("A I: Realm db: Store 13 persisted to db..."),
            QStringLiteral("A I: Realm db: Database with Realm schema version 13 successfully opened."),
            QStringLiteral("A I: Realm db: Store schemaVersion: 13 to preferences"),
            QStringLiteral("A I: Realm db: Migration v13: upgrading user preset files in ") + presets
                + QStringLiteral(" ..."),
            QStringLiteral("A I: UserPresetFileUpgrader: Preset folder ") + presets
                + QStringLiteral(" does not exist - nothing to upgrade"),
            QStringLiteral("A I: Realm db: Realm startup end"),
        }));
    EXPECT_EQ(errors.texts(), QStringList());
}

TEST_F(DbStartupTest, AVersion13FileOpensWithoutRepairMigrationOrUpgrade)
{
    selectEnvironment(EnvironmentKey::production);
    // With the preference lost, the repair open meets the newer file and gives up.
    for (const std::optional<int> stored : { std::optional<int>(13), std::optional<int>() }) {
        SCOPED_TRACE(stored.value_or(0));
        ServiceLocator::resetForTesting();
        selectEnvironment(EnvironmentKey::production);
        QFile::remove(dbPath());
        writeFile(DbStartup::latestSchemaList(), 13, [](Db& db) {
            db.add(DbMetaSchema(12));
            db.add(UniverseSchema(
                QStringLiteral("U1"), 4, std::nullopt, std::nullopt, {}, QStringLiteral("Fantasy")));
        });
        if (stored) {
            waitForTask(preferences.setSchemaVersion(*stored));
        } else {
            waitForTask(preferences.remove(QStringLiteral("schemaVersion")));
        }
        const qsizetype before = startupLines().size();

        start();

        const QStringList lines = startupLines().mid(before);
        EXPECT_EQ(lines.filter(QStringLiteral("Try the migration for schema 4")).size(), stored ? 0 : 1);
        EXPECT_EQ(lines
                      .filter(QStringLiteral(
                          "A I: Realm db: Could not open database with schema 4. Most likely current "
                          "schema version is greater than 4. Exception:The database file has schema "
                          "version 13, newer than 4"))
                      .size(),
            stored ? 0 : 1);
        EXPECT_TRUE(lines.filter(QStringLiteral("Migration schema")).isEmpty());
        EXPECT_TRUE(lines.filter(QStringLiteral("upgrading user preset files")).isEmpty());
        EXPECT_EQ(metaRows(), kMetaAt13);
        EXPECT_EQ(registered()->countDocs(QStringLiteral("UniverseSchema"), DbQuery::all()), 1u);
        EXPECT_EQ(preferences.schemaVersion(), 13);
    }
    EXPECT_EQ(errors.texts(), QStringList());
}

TEST_F(DbStartupTest, AVersion3FileGetsScenesOfItsOwnPerPresetAndIsMigrated)
{
    selectEnvironment(EnvironmentKey::production);
    const auto scene = [](const char* name, int position, std::vector<qint64> globals) {
        return SceneConfigSchemaOld(QString::fromLatin1(name), position,
            ParametersSchemaOld(position, QStringLiteral("action"), QStringLiteral("dark"), 0.75,
                std::move(globals), 0.5, { 0.3, 0.3 }),
            MicroDateTime::parse(QStringLiteral("2021-05-04T08:00:00.000000Z")));
    };
    // The version-4 layout already names slots and map rows by production code: they carry over.
    const auto preset = [](const char* id, std::vector<Json> scenes) {
        Json doc = PresetDataSchemaOld(
            { .id = QString::fromLatin1(id), .locals = { LocalConfigSchema(QStringLiteral("XY12-A1"), 0) } })
                       .toDoc();
        doc["scenes"] = std::move(scenes);
        return doc;
    };
    // Written with the version-4 declarations but without the temporary type, as older files are.
    DbSchemaList older = DbStartup::repairSchemaList();
    older.erase(older.begin());
    writeFile(older, 3, [&](Db& db) {
        db.add(AliasSchemaOld({ .id = 1,
            .name = QStringLiteral("Storm"),
            .tags = { QStringLiteral("aliasProductionCode=XY12-A1") } }));
        const Json shared = db.add(scene("shared", 1, { 1 }));
        db.addDoc(kPreset, preset("P1", { scene("a", 0, {}).toDoc(), shared }));
        db.addDoc(kPreset, preset("P2", { shared, scene("b", 2, { 1, 9 }).toDoc() }));
        db.add(LocSitMusicMapSchema(QStringLiteral("XY12-A1"), QStringLiteral("relaxed"),
            QStringLiteral("XY12-A1"), 0.5, std::nullopt, std::nullopt));
    });
    writePresetFile(documents() + QStringLiteral("/presets"), R"({"preset":{"locals":[{"id":1}]}})");

    start();

    const QStringList traces = errors.capture.lines().filter(QStringLiteral("[C:DbStartup] "));
    EXPECT_EQ(traces,
        (QStringList {
            QStringLiteral("A T: [C:DbStartup] Migration schema 3 to new schema 4. Cleaning Scenes Task "
                           "processing..."),
            QStringLiteral("A T: [C:DbStartup] old presets count: 2"),
            QStringLiteral("A T: [C:DbStartup] old scenes count: 3"),
            QStringLiteral("A T: [C:DbStartup] new presets count: 2"),
            QStringLiteral("A T: [C:DbStartup] new scenes count: 3"),
            QStringLiteral("A T: [C:DbStartup] temp scenes count: 0"),
            QStringLiteral("A T: [C:DbStartup] scenes copied to scene temp:4"),
            QStringLiteral("A T: [C:DbStartup] deleted scenes count:3"),
            QStringLiteral("A T: [C:DbStartup] recreated scenes in new presets:4"),
            QStringLiteral("A T: [C:DbStartup] Migration to schema 4 completed touched entries:11"),
        }));

    // Each preset has its own copies, in order, now embedded, with ids and translated globals.
    std::vector<std::string> ids;
    const auto scenesOf = [&](const char* preset) {
        std::vector<std::pair<std::string, Json>> result;
        const Json stored = *registered()->findDoc(kPreset, QString::fromLatin1(preset));
        for (const Json& s : stored.at("scenes")) {
            result.emplace_back(s["name"], s["parameters"]["globalsProductionCodes"]);
            ids.push_back(s["id"]);
            EXPECT_EQ(QUuid::fromString(QString::fromStdString(s["id"])).version(), QUuid::Time);
        }
        return result;
    };
    EXPECT_EQ(scenesOf("P1"),
        (std::vector<std::pair<std::string, Json>> { { "a", Json::array() }, { "shared", { "XY12-A1" } } }));
    EXPECT_EQ(scenesOf("P2"),
        (std::vector<std::pair<std::string, Json>> { { "shared", { "XY12-A1" } }, { "b", { "XY12-A1" } } }));
    EXPECT_EQ(registered()->findDoc(kPreset, QStringLiteral("P1"))->at("locals")[0]["aliasProductionCode"],
        "XY12-A1");
    EXPECT_EQ(registered()->count<LocSitMusicMapSchema>(), 1u);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end());
    EXPECT_EQ(preferences.schemaVersion(), 13);
    // The map of the re-keyed aliases reached the user's preset files.
    EXPECT_EQ(readFile(documents() + QStringLiteral("/presets/old.srpreset")),
        QByteArray(R"({"preset":{"locals":[{"aliasProductionCode":"XY12-A1"}]},"meta":{"version":2}})"));

    // The temporary copies stay in the file; version 13 does not name their type.
    DbSchemaList withTemp = DbStartup::latestSchemaList();
    withTemp.push_back(SceneConfigSchemaTemp::schema());
    DbConfiguration reader;
    reader.schemas = withTemp;
    reader.path = dbPath();
    reader.schemaVersion = 13;
    reader.key = TempDb::key();
    EXPECT_EQ(Db::open(reader)->countDocs(QStringLiteral("SceneConfigSchemaTemp"), DbQuery::all()), 4u);
}

TEST_F(DbStartupTest, AFailingMigrationMovesTheFileAsideStartsEmptyAndReportsAfterwards)
{
    selectEnvironment(EnvironmentKey::production);
    const DbSchemaList broken = unmigratableLayout();
    writeFile(broken, 11, [](Db& db) {
        db.addDoc(QStringLiteral("AliasSchema"), { { "id", 1 }, { "name", "Storm" } });
    });
    waitForTask(preferences.setSchemaVersion(11));
    const QByteArray preset = R"({"preset":{"locals":[{"id":1}]}})";
    writePresetFile(documents() + QStringLiteral("/presets"), preset);

    start();

    EXPECT_EQ(metaRows(), kMetaAt13);
    EXPECT_EQ(registered()->countDocs(QStringLiteral("AliasSchema"), DbQuery::all()), 0u);
    EXPECT_EQ(preferences.schemaVersion(), 11);
    EXPECT_EQ(readFile(documents() + QStringLiteral("/presets/old.srpreset")), preset);

    const QStringList moved = QDir(documents() + QStringLiteral("/support"))
                                  .entryList({ QStringLiteral("sonorell.db.moved-*") }, QDir::Files);
    ASSERT_EQ(moved.size(), 1);
    DbConfiguration old;
    old.schemas = broken;
    old.path = documents() + QStringLiteral("/support/") + moved.front();
    old.schemaVersion = 11;
    old.key = TempDb::key();
    EXPECT_EQ(Db::open(old)->countDocs(QStringLiteral("AliasSchema"), DbQuery::all()), 1u);

    const QStringList lines = startupLines();
    const QStringList expectedTail { QStringLiteral(
                                         "A W: Realm db: Database needs to be deleted and re-created."),
        QStringLiteral("A W: Realm db: The stored database file was moved aside to ") + documents()
            + QStringLiteral("/support/") + moved.front(),
        QStringLiteral("A I: Realm db: Store 13 persisted to db..."),
        QStringLiteral("A W: Realm db: Realm schema 13 successfully opened after deleting and recreating."),
        QStringLiteral("A I: Realm db: Realm startup end") };
    EXPECT_EQ(lines.mid(lines.size() - expectedTail.size()), expectedTail);
    EXPECT_TRUE(lines.filter(QStringLiteral("upgrading user preset files")).isEmpty());
    EXPECT_EQ(
        errors.texts(), QStringList { QStringLiteral("Failed to open database with schema version 13") });
    // Reported after the replacement, not before.
    const QStringList all = errors.capture.messages();
    const auto indexOf = [&](const QString& part) {
        return std::find_if(all.begin(), all.end(), [&](const QString& line) { return line.contains(part); })
            - all.begin();
    };
    EXPECT_LT(indexOf(QStringLiteral("successfully opened after deleting and recreating")),
        indexOf(QStringLiteral("Error/Exception (id=")));
}

TEST_F(DbStartupTest, AFileTheKeyCannotReadIsKeptAsideAndStartGoesOnEmpty)
{
    selectEnvironment(EnvironmentKey::production);
    // Another key reads as garbage does: nothing of it can be opened.
    writeFile(
        DbStartup::latestSchemaList(), 13, [](Db& db) { db.add(DbMetaSchema(13)); }, TempDb::otherKey());
    waitForTask(preferences.setSchemaVersion(13));
    const QByteArray before = readFile(dbPath());

    start();

    EXPECT_EQ(metaRows(), kMetaAt13);
    EXPECT_TRUE(GlobalData::instance().general.databaseMovedAside);
    const QStringList moved = QDir(documents() + QStringLiteral("/support"))
                                  .entryList({ QStringLiteral("sonorell.db.moved-*") }, QDir::Files);
    ASSERT_EQ(moved.size(), 1);
    EXPECT_EQ(readFile(documents() + QStringLiteral("/support/") + moved.front()), before);
    EXPECT_EQ(startupLines()
                  .filter(QStringLiteral("A W: Realm db: The stored database file was moved aside to ")
                      + documents() + QStringLiteral("/support/") + moved.front())
                  .size(),
        1);
    ASSERT_EQ(errors.texts().size(), 1);
    EXPECT_EQ(errors.texts().front(), QStringLiteral("Failed to open database with schema version 13"));
}

TEST_F(DbStartupTest, AnUnreadableFileIsKeptAsFoundWithItsLog)
{
    waitForTask(preferences.setSchemaVersion(13));
    for (const bool withIndex : { true, false }) {
        SCOPED_TRACE(withIndex ? "log and index" : "log without index");
        ServiceLocator::resetForTesting();
        selectEnvironment(EnvironmentKey::production);
        emptySupportFolder();
        StoredFiles found = writeDamagedLibraryWithItsLog();
        if (!withIndex) {
            found.erase(QStringLiteral("-shm"));
            writeStoredFiles(dbPath(), found);
        }

        start();

        EXPECT_EQ(metaRows(), kMetaAt13);
        ASSERT_TRUE(registered()->movedAsidePath().has_value());
        // The index is rebuilt from the log whenever the file is opened: it is not kept.
        found.erase(QStringLiteral("-shm"));
        expectSameFiles(readStoredFiles(*registered()->movedAsidePath()), found);
    }
}

// The log reaches the disk at every checkpoint, its index never: after a power cut the index may
// describe an older log, or be missing altogether. The library is read through the log all the same.
TEST_F(DbStartupTest, ALibraryWhoseLogIsNewerThanItsIndexOpensWhole)
{
    for (const bool indexLost : { false, true }) {
        SCOPED_TRACE(indexLost ? "no index" : "a stale index");
        ServiceLocator::resetForTesting();
        selectEnvironment(EnvironmentKey::production);
        emptySupportFolder();
        waitForTask(preferences.setSchemaVersion(13));
        // Two commits of two universes, six of one: ten.
        const DbConfiguration configuration = stored(DbStartup::latestSchemaList(), 13);
        writtenWithAStaleIndex(configuration, [](Db& db, int commit) {
            if (commit == 0) {
                db.add(DbMetaSchema(13));
            }
            for (int i = 0; i < (commit < 2 ? 2 : 1); ++i) {
                db.add(UniverseSchema(QStringLiteral("U%1-%2").arg(commit).arg(i), 4, std::nullopt,
                    std::nullopt, {}, QStringLiteral("Fantasy")));
            }
        });
        if (indexLost) {
            ASSERT_TRUE(QFile::remove(configuration.path + QStringLiteral("-shm")));
        }

        start();

        EXPECT_EQ(registered()->countDocs(QStringLiteral("UniverseSchema"), DbQuery::all()), 10u);
        EXPECT_FALSE(registered()->movedAsidePath().has_value());
        EXPECT_FALSE(GlobalData::instance().general.databaseMovedAside);
        EXPECT_TRUE(keptSets().sets.empty());
        EXPECT_EQ(errors.texts(), QStringList());
    }
}

// A start killed at any moment of a move aside leaves the files as found or the whole kept set: the
// next start then ends with the library kept whole once, beside an empty one. The same where the
// file system has no hard links: the stored file is never left without its log.
TEST_F(DbStartupTest, AMoveAsideCutShortAtAnyStepLosesNothingFound)
{
    struct Killed { };
    for (const MoveCase& c : kMoveCases) {
        QStringList steps;
        // First the whole move, which tells its steps; then a kill before each of them in turn.
        for (qsizetype kill = -1; kill < steps.size(); ++kill) {
            SCOPED_TRACE(std::string(c.what) + ", killed before "
                + (kill < 0 ? std::string("nothing") : steps[kill].toStdString()));
            ServiceLocator::resetForTesting();
            selectEnvironment(EnvironmentKey::production);
            emptySupportFolder();
            const StoredFiles found = writeLibraryToMoveAside(c.damaged);
            qsizetype calls = 0;
            dbfiles::setMoveStepHookForTesting([&](const QString& step) {
                // The copy made ahead of the migration that fails comes before the move.
                if (step == QStringLiteral("sync backup")) {
                    return true;
                }
                if (kill < 0) {
                    steps << step;
                }
                if (calls++ == kill) {
                    throw Killed {};
                }
                return c.links || !step.startsWith(QStringLiteral("link"));
            });
            if (kill < 0) {
                start();
            } else {
                EXPECT_ANY_THROW(start());
            }
            dbfiles::setMoveStepHookForTesting({});
            if (kill >= 0) {
                ServiceLocator::resetForTesting();
                selectEnvironment(EnvironmentKey::production);
                start();
            }

            EXPECT_EQ(metaRows(), kMetaAt13);
            expectKeptWholeOnce(c.damaged, found);
        }
        EXPECT_TRUE(steps.size() >= (c.damaged ? 4 : 2)) << steps.join(u',').toStdString();
    }
}

// Two programs: the first moves the library aside and stands still before one step of the move,
// each in turn. A second program started then waits for the move and opens the library the move
// left, which stays its own; where the first is killed there instead, the next start takes its
// lock over and ends as after a kill.
TEST_F(DbStartupTest, AStartWhileAnotherProgramMovesTheLibraryAsideLosesNothing)
{
    const auto readUntil = [](QProcess& program, QByteArray& output, const QByteArray& line) {
        while (!output.contains(line) && program.waitForReadyRead(10000)) {
            output += program.readAllStandardOutput();
        }
        return output.contains(line);
    };
    for (const MoveCase& c : kMoveCases) {
        // Without hard links a file to migrate takes the steps a damaged one takes.
        if (!c.damaged && !c.links) {
            continue;
        }
        QStringList steps;
        // First the whole move, which tells its steps.
        for (qsizetype at = -1; at < steps.size(); ++at) {
            for (const bool killed : { false, true }) {
                // A kill leaves the states of the table above; what counts here is the lock it
                // leaves, shown on the moves of a damaged file.
                if (killed && (at < 0 || !c.damaged)) {
                    continue;
                }
                SCOPED_TRACE(std::string(c.what) + (killed ? ", killed before " : ", standing before ")
                    + (at < 0 ? std::string("nothing") : steps[at].toStdString()));
                ServiceLocator::resetForTesting();
                selectEnvironment(EnvironmentKey::production);
                emptySupportFolder();
                const StoredFiles found = writeLibraryToMoveAside(c.damaged);
                QProcess first;
                first.start(QStringLiteral(SONORELL_DB_MOVE_ASIDE_HELPER),
                    { dbPath(), QString::number(at),
                        killed ? QStringLiteral("600000") : QStringLiteral("250"),
                        c.links ? QStringLiteral("links") : QStringLiteral("renames") });
                ASSERT_TRUE(first.waitForStarted());
                QByteArray output;
                // Where it stands still nowhere, the whole move comes first.
                ASSERT_TRUE(readUntil(
                    first, output, at < 0 ? QByteArray("moved ") : "at " + steps[at].toUtf8() + '\n'))
                    << output.data();
                if (killed) {
                    first.kill();
                    first.waitForFinished();
                }

                start();

                if (!killed) {
                    ASSERT_TRUE(readUntil(first, output, "moved ")) << output.data();
                }
                if (at < 0) {
                    for (const QByteArray& line : output.split('\n')) {
                        if (line.startsWith("step ")) {
                            steps << QString::fromUtf8(line.mid(5));
                        }
                    }
                }
                expectKeptWholeOnce(c.damaged, found);
                // What the second program writes stays in the library at the path.
                registered()->write([&] {
                    registered()->add(UniverseSchema(QStringLiteral("Second"), 4, std::nullopt, std::nullopt,
                        {}, QStringLiteral("Fantasy")));
                });
                ServiceLocator::resetForTesting();
                EXPECT_EQ(Db::open(stored(DbStartup::latestSchemaList(), 13))
                              ->countDocs(QStringLiteral("UniverseSchema"), DbQuery::all()),
                    1u);
                if (!killed) {
                    first.closeWriteChannel();
                    ASSERT_TRUE(first.waitForFinished());
                    EXPECT_EQ(first.exitCode(), 0) << output.data();
                }
            }
        }
        EXPECT_TRUE(steps.size() >= (c.damaged ? 4 : 2)) << steps.join(u',').toStdString();
    }
}

// Another program holds the library's lock (its open hangs, or it is killed during it) while the
// library waits for its migration. A start waits for the lock once: it then opens and migrates the
// library, or, where the lock is still held, ends saying so and moves nothing; the next start
// migrates it whole.
TEST_F(DbStartupTest, AStartWaitsOnceForAnotherProgramsLockAndNeverMovesTheLibraryForIt)
{
    using namespace std::chrono_literals;
    constexpr std::chrono::milliseconds kWait = 4s;
    struct Case {
        const char* what;
        // How long the other program holds the lock; forever: until it is killed.
        std::optional<std::chrono::milliseconds> held;
    };
    const Case cases[] = {
        // Longer than an open alone waited for the lock before.
        { "held for most of the wait", kWait * 65 / 100 },
        { "held past the wait, then killed", std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ServiceLocator::resetForTesting();
        selectEnvironment(EnvironmentKey::production);
        emptySupportFolder();
        writeLibraryToMigrate();
        const QByteArray found = readFile(dbPath());
        const qsizetype linesBefore = startupLines().size();
        QProcess other;
        startHelper(other,
            { QStringLiteral("hold-lock"), dbPath(), QString::number(c.held.value_or(600s).count()) },
            "held");
        DbStartup component(kWait);

        if (c.held) {
            waitForTask(component.start());
        } else {
            const QString text = blockedText(component);
            EXPECT_TRUE(text.contains(QStringLiteral("in use by another program"))) << text.toStdString();
            EXPECT_TRUE(text.contains(dbPath())) << text.toStdString();
            EXPECT_FALSE(ServiceLocator::instance().isRegistered<Db>());
            EXPECT_TRUE(keptSets().sets.empty());
            EXPECT_EQ(readFile(dbPath()), found);
            other.kill();
            other.waitForFinished();
            start();
        }

        EXPECT_EQ(registered()->schemaVersion(), 13);
        EXPECT_EQ(registered()->countDocs(QStringLiteral("UniverseSchema"), DbQuery::all()), 1u);
        EXPECT_EQ(metaRows(), kMetaAt13);
        EXPECT_EQ(preferences.schemaVersion(), 13);
        EXPECT_FALSE(GlobalData::instance().general.databaseMovedAside);
        EXPECT_TRUE(keptSets().sets.empty());
        EXPECT_EQ(errors.texts(), QStringList());
        EXPECT_EQ(deletedLines(linesBefore), QStringList());
        other.waitForFinished();
    }
}

// Another program's write transaction on the library (two starts at one moment) is waited out:
// the start's own first write follows it.
TEST_F(DbStartupTest, AStartWaitsOutAnotherProgramsShortWrite)
{
    selectEnvironment(EnvironmentKey::production);
    waitForTask(preferences.setSchemaVersion(13));
    writeFile(DbStartup::latestSchemaList(), 13, [](Db& db) { db.add(DbMetaSchema(13)); });
    QProcess other;
    startHelper(other, { QStringLiteral("write"), dbPath(), QStringLiteral("1000") }, "writing");

    start();

    EXPECT_EQ(metaRows(), kMetaAt13);
    EXPECT_EQ(registered()->countDocs(QStringLiteral("UniverseSchema"), DbQuery::all()), 1u);
    EXPECT_EQ(errors.texts(), QStringList());
    EXPECT_EQ(deletedLines(), QStringList());
    EXPECT_TRUE(keptSets().sets.empty());
    other.closeWriteChannel();
    EXPECT_TRUE(other.waitForFinished());
}

// What stops a start that is no fault of the library's own: the start ends telling the user what
// and where, and moves and changes nothing; once the obstacle is gone, the next start opens the
// library (migrating it where it waits for that).
TEST_F(DbStartupTest, AStartThatCannotWriteOrThatAnotherProgramHoldsEndsSayingWhyAndMovesNothing)
{
    enum class Library { current, withItsLog, unreadable, toMigrate, none };
    struct Case {
        const char* what;
        Library library;
        // Makes the obstacle; gives what keeps it up until the start ended.
        std::function<std::shared_ptr<void>()> obstacle;
        const char* says;
        // The file or folder the text names.
        QString names;
    };
    const auto readOnly = [](const QString& path, QFile::Permissions permissions) {
        const QFile::Permissions before = QFile::permissions(path);
        EXPECT_TRUE(QFile::setPermissions(path, permissions));
        return std::shared_ptr<void>(nullptr, [path, before](void*) { QFile::setPermissions(path, before); });
    };
    const auto folderAt = [](const QString& path) {
        EXPECT_TRUE(QDir().mkpath(path));
        return std::shared_ptr<void>(nullptr, [path](void*) { QDir(path).removeRecursively(); });
    };
    const QFile::Permissions readable
        = QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther;
    const QFile::Permissions enterable
        = readable | QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther;
    const QString wal = dbPath() + QStringLiteral("-wal");
    const QString shm = dbPath() + QStringLiteral("-shm");
    const QString journal = dbPath() + QStringLiteral("-journal");
    const QString backup = Db::migrationBackupPath(dbPath(), 12);
    const char* folderBeside = "A folder stands where a file beside the library should be";
    const char* fileBeside = "A file beside the library cannot be written";
    const Case cases[] = {
        { "a folder that cannot be written", Library::current,
            [&] { return readOnly(supportFolder(), enterable); }, "The library's folder cannot be written",
            supportFolder() },
        { "a library file that cannot be written", Library::current,
            [&] { return readOnly(dbPath(), readable); }, "The library file cannot be written", dbPath() },
        // Its lock for writing is refused, which is no other program holding it.
        { "a library file the key cannot read and that cannot be written", Library::unreadable,
            [&] { return readOnly(dbPath(), readable); }, "The library file cannot be written", dbPath() },
        { "a library the key cannot read that another program has open", Library::unreadable,
            [&] {
                return std::shared_ptr<void>(
                    Db::open(stored(DbStartup::latestSchemaList(), 13, TempDb::otherKey())));
            },
            "The library is in use by another program", dbPath() },
        { "a folder where the library should be", Library::none, [&] { return folderAt(dbPath()); },
            "A folder stands where the library file should be", dbPath() },
        { "a folder where its log should be", Library::current, [&] { return folderAt(wal); }, folderBeside,
            wal },
        { "a folder where its log's index should be", Library::current, [&] { return folderAt(shm); },
            folderBeside, shm },
        { "a folder where its rollback journal should be", Library::current,
            [&] { return folderAt(journal); }, folderBeside, journal },
        { "a log that cannot be written", Library::withItsLog, [&] { return readOnly(wal, readable); },
            fileBeside, wal },
        { "a log's index that cannot be written", Library::withItsLog,
            [&] { return readOnly(shm, readable); }, fileBeside, shm },
        // The copy made before the migration cannot be written, which is no fault of the library's.
        { "a library to migrate whose backup a folder stands in the way of", Library::toMigrate,
            [&] { return folderAt(backup); }, folderBeside, backup },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ServiceLocator::resetForTesting();
        selectEnvironment(EnvironmentKey::production);
        emptySupportFolder();
        waitForTask(preferences.setSchemaVersion(13));
        switch (c.library) {
        case Library::current:
        case Library::withItsLog:
        case Library::unreadable:
            writeFile(
                DbStartup::latestSchemaList(), 13, [](Db& db) { db.add(DbMetaSchema(13)); },
                c.library == Library::unreadable ? TempDb::otherKey() : TempDb::key());
            break;
        case Library::toMigrate:
            writeLibraryToMigrate();
            break;
        case Library::none:
            break;
        }
        if (c.library == Library::withItsLog) {
            writtenAndLeftOpen(stored(DbStartup::latestSchemaList(), 13), [](Db& db) {
                db.add(UniverseSchema(
                    QStringLiteral("Kept"), 4, std::nullopt, std::nullopt, {}, QStringLiteral("Fantasy")));
            });
        }
        StoredFiles found = readStoredFiles(dbPath());
        const QStringList namesBefore = QDir(supportFolder()).entryList(QDir::Files);
        QString text;
        {
            const std::shared_ptr<void> obstacle = c.obstacle();
            const OrdinaryFileRights ordinary;
            text = blockedText(startup);
        }

        EXPECT_TRUE(text.startsWith(QString::fromLatin1(c.says))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral(": ") + c.names + QLatin1Char('\n'))) << text.toStdString();
        EXPECT_FALSE(ServiceLocator::instance().isRegistered<Db>());
        EXPECT_EQ(QDir(supportFolder()).entryList(QDir::Files), namesBefore);
        StoredFiles left = readStoredFiles(dbPath());
        if (c.library == Library::withItsLog) {
            // The log's index is rebuilt from the log whenever the library is read.
            EXPECT_EQ(left.count(QStringLiteral("-shm")), 1u);
            left.erase(QStringLiteral("-shm"));
            found.erase(QStringLiteral("-shm"));
        }
        expectSameFiles(left, found);
        EXPECT_EQ(errors.texts(), QStringList());
        EXPECT_EQ(deletedLines(), QStringList());
        EXPECT_EQ(preferences.schemaVersion(), c.library == Library::toMigrate ? 12 : 13);

        if (c.library != Library::unreadable) {
            ServiceLocator::resetForTesting();
            selectEnvironment(EnvironmentKey::production);
            start();
            EXPECT_EQ(metaRows(), kMetaAt13);
            EXPECT_EQ(registered()->countDocs(QStringLiteral("UniverseSchema"), DbQuery::all()),
                c.library == Library::toMigrate || c.library == Library::withItsLog ? 1u : 0u);
            EXPECT_EQ(preferences.schemaVersion(), 13);
            EXPECT_TRUE(keptSets().sets.empty());
            EXPECT_EQ(deletedLines(), QStringList());
            EXPECT_EQ(errors.texts(), QStringList());
        }
    }
}

// Closing any descriptor of a file drops every lock the program holds on it, those of its open
// library included. Nothing that looks at the library's files while it is open (the check of what
// cannot be written, the copy made before a migration, a support package with the library) opens
// them anew: another program still finds the library in use, and never moves it aside.
TEST_F(DbStartupTest, TheOpenLibraryStaysInUseForAnotherProgramWhateverLooksAtItsFiles)
{
    const auto seenByAnotherProgram = [&] {
        QProcess other;
        other.start(QStringLiteral(SONORELL_DB_MOVE_ASIDE_HELPER), { QStringLiteral("probe"), dbPath() });
        EXPECT_TRUE(other.waitForFinished());
        return QString::fromUtf8(other.readAllStandardOutput()).trimmed();
    };
    struct Case {
        const char* what;
        bool toMigrate;
        std::function<void()> look;
    };
    const Case cases[] = {
        { "the check of what cannot be written", false,
            [&] { EXPECT_EQ(dbfiles::whyNotWritable(dbPath()).reason, DbAccessException::Reason::io); } },
        { "the copy made before a migration", true, [] {} },
        { "a support package with the library", false,
            [&] {
                const QString logs = waitForTask(Logger::getLogFolder());
                QDir().mkpath(logs);
                QFile log(QDir(logs).filePath(QStringLiteral("SR_log_1.0.0_a.log")));
                ASSERT_TRUE(log.open(QIODevice::WriteOnly));
                log.write("a line\n");
                log.close();
                SRZipPackageCreatorResult package = waitForTask(SRZipPackageCreator(true).getZipArchive());
                ASSERT_TRUE(package.isValid());
                SRZipPackageCreator::cleanUp(package);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ServiceLocator::resetForTesting();
        selectEnvironment(EnvironmentKey::production);
        emptySupportFolder();
        if (c.toMigrate) {
            writeLibraryToMigrate();
        } else {
            waitForTask(preferences.setSchemaVersion(13));
            writeFile(DbStartup::latestSchemaList(), 13, [](Db& db) { db.add(DbMetaSchema(13)); });
        }
        start();
        if (c.toMigrate) {
            EXPECT_TRUE(QFileInfo(Db::migrationBackupPath(dbPath(), 12)).isFile());
        }

        c.look();

        EXPECT_EQ(seenByAnotherProgram(), QStringLiteral("in use"));
        registered()->write([&] {
            registered()->add(UniverseSchema(
                QStringLiteral("Later"), 4, std::nullopt, std::nullopt, {}, QStringLiteral("Fantasy")));
        });
        ServiceLocator::resetForTesting();
        EXPECT_EQ(seenByAnotherProgram(), QStringLiteral("free"));
    }
}

// Another program stands still, then is killed, while it copies the library ahead of its
// migration. Meanwhile a start says the library is in use and moves nothing; after the kill the
// next start makes the copy anew, byte for byte the library as found, and migrates the library.
TEST_F(DbStartupTest, AProgramKilledWhileItCopiesTheLibraryBeforeItsMigrationLosesNothing)
{
    selectEnvironment(EnvironmentKey::production);
    writeLibraryToMigrate();
    const QByteArray found = readFile(dbPath());
    const QString backup = Db::migrationBackupPath(dbPath(), 12);
    QProcess first;
    startHelper(first, { QStringLiteral("migrate"), dbPath(), QStringLiteral("600000") }, "at sync backup");

    DbStartup waiting(std::chrono::milliseconds(300));
    const QString text = blockedText(waiting);
    EXPECT_TRUE(text.startsWith(QStringLiteral("The library is in use by another program")))
        << text.toStdString();
    EXPECT_FALSE(ServiceLocator::instance().isRegistered<Db>());
    first.kill();
    first.waitForFinished();
    EXPECT_FALSE(QFileInfo::exists(backup)) << "no cut copy under the backup's name";
    EXPECT_TRUE(QFileInfo(backup + QStringLiteral(".part")).isFile());
    EXPECT_EQ(readFile(dbPath()), found);

    start();

    EXPECT_EQ(registered()->schemaVersion(), 13);
    EXPECT_EQ(registered()->countDocs(QStringLiteral("UniverseSchema"), DbQuery::all()), 1u);
    EXPECT_EQ(readFile(backup), found);
    EXPECT_FALSE(QFileInfo::exists(backup + QStringLiteral(".part")));
    EXPECT_TRUE(keptSets().sets.empty());
    EXPECT_EQ(deletedLines(), QStringList());
    EXPECT_EQ(errors.texts(), QStringList());
}

// The start's opens join the library's lock that the start took, and only that: an open that says
// its caller holds the lock while nobody does is refused, and the start's steps run outside the
// start while this program holds the lock for something else do not join it. Neither touches the
// library, which the next start migrates.
TEST_F(DbStartupTest, AnOpenJoinsOnlyTheLockItsStartTook)
{
    selectEnvironment(EnvironmentKey::production);
    writeLibraryToMigrate();
    const StoredFiles found = readStoredFiles(dbPath());

    DbConfiguration claimed = stored(DbStartup::latestSchemaList(), 13);
    claimed.lockHeldByCaller = true;
    EXPECT_THROW(Db::open(claimed), DbException);
    {
        const dbfiles::FilesLock heldForSomethingElse(dbPath());
        EXPECT_THROW(waitForTask(startup.verifyAndCorrectDb(dbPath())), SRWrappedException);
    }

    EXPECT_FALSE(ServiceLocator::instance().isRegistered<Db>());
    expectSameFiles(readStoredFiles(dbPath()), found);
    EXPECT_TRUE(keptSets().sets.empty());
    start();
    EXPECT_EQ(registered()->countDocs(QStringLiteral("UniverseSchema"), DbQuery::all()), 1u);
    EXPECT_EQ(metaRows(), kMetaAt13);
}

TEST_F(DbStartupTest, StagingKeepsTheDatabaseAndThePresetFilesInFoldersOfTheirOwn)
{
    selectEnvironment(EnvironmentKey::staging);
    const QByteArray production = R"({"preset":{}})";
    writePresetFile(documents() + QStringLiteral("/presets"), production);
    writePresetFile(documents() + QStringLiteral("/Staging/presets"), production);

    start();

    const QString path = documents() + QStringLiteral("/support/Staging/sonorell.db");
    EXPECT_EQ(registered()->path(), path);
    EXPECT_EQ(GlobalData::instance().filePaths.databasePath, path);
    EXPECT_FALSE(QFile::exists(dbPath()));
    EXPECT_EQ(readFile(documents() + QStringLiteral("/Staging/presets/old.srpreset")),
        QByteArray(R"({"preset":{},"meta":{"version":2}})"));
    EXPECT_EQ(readFile(documents() + QStringLiteral("/presets/old.srpreset")), production);
}

TEST_F(DbStartupTest, UnusablePreferencesAreReportedAndStartGoesOn)
{
    selectEnvironment(EnvironmentKey::production);
    Preferences::resetInstanceForTesting();

    start();

    EXPECT_EQ(registered()->schemaVersion(), 13);
    const QString missing = QStringLiteral("Exception: Preferences instance has not been created yet.");
    EXPECT_EQ(errors.texts(), (QStringList { missing, missing, missing }));
    const QString reports
        = errors.capture.messagesContaining(QStringLiteral("Error/Exception (id=")).join(QLatin1Char('\n'));
    EXPECT_EQ(
        reports.count(QStringLiteral(
            "Reading the schema version from the preferences failed; the migration is tried all the same")),
        1);
    EXPECT_EQ(reports.count(QStringLiteral("Writing the schema version to the preferences failed")), 2);
    EXPECT_EQ(startupLines().filter(QStringLiteral("Open and Migration to Schema 4 completed.")).size(), 1);
}

TEST(DbStartupLists, HoldEachTypeOnceInTheOrderTheDatabaseIsOpenedWith)
{
    const auto names = [](const DbSchemaList& list) {
        QStringList result;
        for (const DbSchemaRef& schema : list) {
            result << schema->name() + (schema->isEmbedded() ? QString() : QStringLiteral("*"));
        }
        return result.join(QLatin1Char(' ')).toStdString();
    };
    // Top-level types are marked with "*"; the stored names of the legacy layouts are the old ones.
    EXPECT_EQ(names(DbStartup::latestSchemaList()),
        "RealmMetaSchema* AliasSchema* UniverseSchema* PresetDataSchema* LocalConfigSchema "
        "GlobalConfigSchema "
        "SoundConfigSchema SceneConfigSchema ParametersSchema SpecialConfigSchema "
        "SituationMappingConfigSchema "
        "GlobalAssetSchema* LayerSchema FormulaSchema LocalAssetSchema* LocalSituationSchema "
        "LocalSituationMusicSchema "
        "MusicAssetSchema* SoundAssetSchema* SoundDensityLevelSchema SkinAssetSchema* ColorSchema "
        "LocSitMusicMapSchema* LocSitMusicMapAssetSchema ConfigurationSchema* AppPlaybackConfigSchema "
        "AppPlaybackDecisiveTransitionsConfigSchema AppPlaybackIndecisiveTransitionsConfigSchema "
        "AppPlaybackShuffleConfigSchema AppPlaybackSmoothingConfigSchema AppPlaybackStackVolumeConfigSchema "
        "AppPlaybackMaxAmountConfigSchema TargetCurvesSchema UserSchema*");
    EXPECT_EQ(names(DbStartup::repairSchemaList()),
        "SceneConfigSchemaTemp* AliasSchema* UniverseSchema* PresetDataSchema* LocalConfigSchema "
        "GlobalConfigSchema "
        "SoundConfigSchema SceneConfigSchema* ParametersSchema SpecialConfigSchema GlobalAssetSchema* "
        "LayerSchema "
        "FormulaSchema LocalAssetSchema* LocalSituationSchema LocalSituationMusicSchema MusicAssetSchema* "
        "SoundAssetSchema* SoundDensityLevelSchema SkinAssetSchema* ColorSchema LocSitMusicMapSchema* "
        "LocSitMusicMapAssetSchema UserSchema*");
}
