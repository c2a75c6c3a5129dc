/*
 * Opens the database file in up to two passes under one lock held by start(). The first pass opens
 * it at version 4 to rebuild the scenes of old files; the second opens it at the latest version
 * and, if that fails, once more with permission to move the file aside. Failures of the lock and
 * of the second pass are sorted into outside causes, which end the start with a message for the
 * user, and faults of the file, which lead to the fallback. The alias map that the second pass's
 * migration may leave in a member is used for the preset files only after the lock is released.
 */
#include "core/startup/db_startup.h"

#include "common/constants/environment_constants.h"
#include "common/data_providers/preferences/preferences.h"
#include "common/exception_handling/exception_handler.h"
#include "common/exception_handling/exceptions/startup_exceptions.h"
#include "common/models/alias/alias_schema.h"
#include "common/models/configuration/configuration_schema.h"
#include "common/models/db_meta/db_meta_schema.h"
#include "common/models/global_asset/global_asset_schema.h"
#include "common/models/legacy/alias_schema_old.h"
#include "common/models/legacy/preset_data_schema_old.h"
#include "common/models/legacy/scene_config_schema_temp.h"
#include "common/models/local_asset/local_asset_schema.h"
#include "common/models/locsit_music_map/locsit_music_map_schema.h"
#include "common/models/locsit_music_map_asset/locsit_music_map_asset_schema.h"
#include "common/models/music_asset/music_asset_schema.h"
#include "common/models/preset_data/preset_data_schema.h"
#include "common/models/skin_asset/skin_asset_schema.h"
#include "common/models/sound_asset/sound_asset_schema.h"
#include "common/models/universe/universe_schema.h"
#include "common/models/user/user_schema.h"
#include "common/persistence/db_move_aside.h"
#include "common/services/environment/i_selected_environment_key_data_provider.h"
#include "common/utils/app_paths.h"
#include "common/utils/util.h"
#include "core/global_data/global_data.h"
#include "core/startup/db_migration_v13.h"
#include "core/startup/user_preset_file_upgrader.h"
#include "utils/logger/logger.h"
#include "utils/service_locator/service_locator.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

namespace sonorell {

namespace {

using Json = nlohmann::ordered_json;

// The repair migration reaches tables and the link list by these names, so they have to agree with
// the schemas in repairSchemaList().
const QString kPreset = QStringLiteral("PresetDataSchema");
const QString kScene = QStringLiteral("SceneConfigSchema");
const QString kSceneTemp = QStringLiteral("SceneConfigSchemaTemp");
const QString kScenes = QStringLiteral("scenes");

void info(const QString& text)
{
    DbStartup::logInfo(text);
}
void warning(const QString& text)
{
    DbStartup::logWarning(text);
}
// Goes out at trace level under the class name, while info() and warning() carry the startup
// module and the log prefix.
void trace(const QString& text)
{
    Logger().at(DbStartup::kTypeName).level(Level::trace).log(text);
}

// A fresh copy of a scene's old parameters, property by property; none when the scene has none.
Json copiedParameters(const Json& scene)
{
    const auto parameters = scene.find("parameters");
    // A missing key and an explicit null are treated alike, so a scene without parameters still
    // has none after both copies.
    if (parameters == scene.end() || parameters->is_null()) {
        return nullptr;
    }
    Json copy = Json::object();
    for (const char* name : { "buttonIndex", "situation", "mood", "intensity", "globalsIndex",
             "trianglePosition", "globalsIntensity" }) {
        // at() throws if one of these seven properties is absent, so an incomplete object ends the
        // migration instead of being copied with gaps.
        copy[name] = parameters->at(name);
    }
    return copy;
}

} // namespace

void DbStartup::logInfo(const QString& text)
{
    Logger().info(LogModule::startup, text, QLatin1String(kLogPrefix));
}

void DbStartup::logWarning(const QString& text)
{
    Logger().warning(LogModule::startup, text, QLatin1String(kLogPrefix));
}

namespace {

// The groups both layouts share, in their order: the asset variants and the music map.
DbSchemaList assetAndMapGroups()
{
    // The last entry is a single schema, wrapped in braces because the merge takes lists.
    return mergeSchemaGroups({ globalAssetSchemaConfig(), localAssetSchemaConfig(), musicAssetSchemaConfig(),
        soundAssetSchemaConfig(), skinAssetSchemaConfig(), locSitMusicMapSchemaConfig(),
        { LocSitMusicMapAssetSchema::schema() } });
}

} // namespace

DbSchemaList DbStartup::latestSchemaList()
{
    return mergeSchemaGroups({
        { DbMetaSchema::schema(), AliasSchema::schema(), UniverseSchema::schema() },
        presetDataSchemaConfig(),
        assetAndMapGroups(),
        configurationSchemaConfig(),
        userSchemaConfig(),
    });
}

// Compared with the latest list, the temporary scene type takes the place of the meta type, the
// alias and preset types are the old ones and the configuration group is absent. The temporary
// type has to be listed because migrationBrokenToValid() writes rows of it.
DbSchemaList DbStartup::repairSchemaList()
{
    return mergeSchemaGroups({
        { SceneConfigSchemaTemp::schema(), AliasSchemaOld::schema(), UniverseSchema::schema() },
        presetDataSchemaConfigOld(),
        assetAndMapGroups(),
        userSchemaConfig(),
    });
}

QCoro::Task<void> DbStartup::start()
{
    info(QStringLiteral("Realm startup begin"));
    const QString supportFolder = co_await getApplicationSupportDirectory();
    // The path must be settled, and its folder created, before the lock and the two passes that
    // all work on it.
    const QString path = setDatabasePath(supportFolder);
    {
        // Waited for once per start and held across the opens below: none of them waits again,
        // and no other program's open or move comes between them.
        try {
            m_lock = std::make_unique<dbfiles::FilesLock>(path, m_lockWait);
        } catch (...) {
            // A DbAccessException from taking the lock becomes a StartupBlockedException with a
            // text for the user; any other exception goes on unchanged.
            throwIfBlocked(std::current_exception(), path);
            throw;
        }
        // A shared_ptr with a custom deleter runs it even for a null pointer, so the lock is
        // dropped when this block ends, by an exception as well as normally.
        const std::shared_ptr<void> release(nullptr, [this](void*) { m_lock.reset(); });
        co_await tryMigrateBrokenSchema(path);
        info(QStringLiteral("Verifying the database ..."));
        co_await verifyAndCorrectDb(path);
    }
    // Taking the map empties the member in the same step, so a second start() on this object
    // cannot apply an old map. A start that failed above never gets here.
    std::optional<AliasIdMap> aliasIds = std::exchange(m_aliasIdToProductionCode, std::nullopt);
    if (aliasIds) {
        co_await upgradeUserPresetFiles(std::move(*aliasIds));
    }
    info(QStringLiteral("Realm startup end"));
}

QString DbStartup::environmentFolder(const QString& dataFolder)
{
    // The environment provider must be registered before this start runs. With staging selected,
    // "/data" becomes "/data/Staging"; any other environment keeps "/data".
    const EnvironmentKey environment
        = ServiceLocator::instance().get<ISelectedEnvironmentKeyDataProvider>()->getSelectedEnvironmentKey();
    return environment == EnvironmentKey::staging ? QDir(dataFolder).filePath(QLatin1String(kStagingFolder))
                                                  : dataFolder;
}

QString DbStartup::setDatabasePath(const QString& supportFolder)
{
    const QString path = QDir(environmentFolder(supportFolder)).filePath(QLatin1String(kFileName));
    GlobalData::instance().filePaths.databasePath = path;
    Logger().info(LogModule::startup, QStringLiteral("Database path: ") + path);
    // The database library creates the file but not its folder (the staging one at first).
    QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
}

// Returns what the preferences recorded, not what the file holds. 0 stands both for nothing
// recorded and for a failed read, and as it is not above 4, the repair is then tried.
QCoro::Task<int> DbStartup::getLastStoredSchema()
{
    int version = 0;
    try {
        version = Preferences::instance().schemaVersion().value_or(0);
    } catch (...) {
        SRExceptionHandler::instance().reportError(std::current_exception(),
            QStringLiteral("Reading the schema version from the preferences failed; the migration is tried "
                           "all the same"),
            Util::currentStackText());
        co_return 0;
    }
    info(QStringLiteral("Loaded schema version from last session from preferences: ")
        + QString::number(version));
    info(QStringLiteral("Hard-coded latest valid scheme-version  : ") + QString::number(kLatestVersion));
    co_return version;
}

DbConfiguration DbStartup::configuration(const DbSchemaList& schemas, const QString& path, int version) const
{
    DbConfiguration configuration;
    configuration.schemas = schemas;
    configuration.path = path;
    configuration.schemaVersion = version;
    // The repair, the main open and the fallback are all built here and so take their key from the
    // same call.
    configuration.key = dbKey();
    // Only the lock this start took: one this program holds for anything else is not joined.
    configuration.lockHeldByCaller = m_lock != nullptr;
    return configuration;
}

QCoro::Task<void> DbStartup::tryMigrateBrokenSchema(QString path)
{
    const int stored = co_await getLastStoredSchema();
    // Only a recorded version above 4 skips the repair: 13 returns here, while 4 or 0 goes on to
    // the open. For a file already at version 4 the migration function changes nothing.
    if (stored > kRepairVersion) {
        co_return;
    }
    info(QStringLiteral("Try the migration for schema 4"));
    DbConfiguration repair = configuration(repairSchemaList(), path, kRepairVersion);
    repair.migration = &DbStartup::migrationBrokenToValid;
    info(QStringLiteral(
        "Try to open realm Schema 4 (the problematic version because of the scenes table) ..."));
    std::unique_ptr<Db> db;
    try {
        db = Db::open(repair);
    } catch (...) {
        // Whatever goes wrong here, outside causes included, is only logged. verifyAndCorrectDb()
        // opens the same file next and decides whether the user is told or the file is moved
        // aside.
        info(QStringLiteral(
                 "Could not open database with schema 4. Most likely current schema version is greater than "
                 "4. Exception:")
            + errorText(std::current_exception()));
        co_return;
    }
    co_await writeLastSchemaVersion(kRepairVersion);
    info(QStringLiteral("Open and Migration to Schema 4 completed."));
    // Nothing of this step stays open: the main open follows on the same file.
    db->close();
}

// Rebuilds the scenes in three passes: copy each linked scene with its preset's id into the
// temporary table, delete all scenes, then create one scene for each temporary row and link it to
// its preset. If two presets both link the same two scenes, 4 rows are copied, 2 scenes deleted
// and 4 recreated, and the last trace line reports 10 touched entries. A scene that no preset
// links is not copied and is gone afterwards.
void DbStartup::migrationBrokenToValid(DbMigration& migration, int oldVersion)
{
    if (oldVersion >= kRepairVersion) {
        return;
    }
    trace(QStringLiteral("Migration schema %1 to new schema 4. Cleaning Scenes Task processing...")
              .arg(oldVersion));
    trace(QStringLiteral("old presets count: ") + QString::number(migration.oldObjects(kPreset).size()));
    trace(QStringLiteral("old scenes count: ") + QString::number(migration.oldObjects(kScene).size()));
    trace(QStringLiteral("new presets count: ") + QString::number(migration.newObjects(kPreset).size()));
    trace(QStringLiteral("new scenes count: ") + QString::number(migration.newObjects(kScene).size()));
    trace(QStringLiteral("temp scenes count: ") + QString::number(migration.newObjects(kSceneTemp).size()));

    // Older files let presets share scene objects; every preset gets scenes of its own, in order.
    int copied = 0;
    for (Json* preset : migration.newObjects(kPreset)) {
        for (const Json* scene : migration.linkedNewList(kPreset, *preset, kScenes)) {
            // The preset's id is kept as a plain value because the links are about to be cleared,
            // and the third pass finds the owner by it.
            migration.addNew(kSceneTemp,
                Json { { "presetId", preset->at("id") }, { "name", scene->at("name") },
                    { "listPosition", scene->at("listPosition") }, { "parameters", copiedParameters(*scene) },
                    { "updatedTime", scene->at("updatedTime") } });
            ++copied;
        }
        // Cleared before the scenes are deleted, so no list is left pointing at a deleted row and
        // the third pass appends to an empty list.
        migration.clearLinks(kPreset, *preset, kScenes);
    }
    trace(QStringLiteral("scenes copied to scene temp:") + QString::number(copied));

    // Counted before the delete, since the table is empty afterwards.
    const std::size_t deleted = migration.newObjects(kScene).size();
    migration.deleteAllNew(kScene);
    trace(QStringLiteral("deleted scenes count:") + QString::number(deleted));

    int recreated = 0;
    for (const Json* temp : migration.newObjects(kSceneTemp)) {
        Json* preset = migration.findNew(kPreset, DbValue::fromJson(temp->at("presetId")));
        // A row whose preset cannot be found is skipped; it still counts as copied but not as
        // recreated.
        if (preset == nullptr) {
            continue;
        }
        // The parameters are copied once more, so the new scene does not share an object with the
        // temporary row.
        const Json& scene = migration.addNew(kScene,
            Json { { "name", temp->at("name") }, { "listPosition", temp->at("listPosition") },
                { "parameters", copiedParameters(*temp) }, { "updatedTime", temp->at("updatedTime") } });
        migration.appendLink(kPreset, *preset, kScenes, scene);
        ++recreated;
    }
    trace(QStringLiteral("recreated scenes in new presets:") + QString::number(recreated));
    trace(QStringLiteral("Migration to schema 4 completed touched entries:")
        + QString::number(static_cast<std::size_t>(copied + recreated) + deleted));
}

void DbStartup::migration(DbMigration& migration, int oldVersion)
{
    // A run that returns no map leaves the member alone. A map stored here is provisional until
    // the open succeeds, because verifyAndCorrectDb() drops it when the open fails.
    if (std::optional<AliasIdMap> aliasIds = DbMigrationV13::migrate(migration, oldVersion)) {
        m_aliasIdToProductionCode = std::move(aliasIds);
    }
}

// Tries the open with the migration first. If that fails for a reason of the file's own, the
// fallback runs, and its exception, if it also fails, is the one that ends the start.
QCoro::Task<void> DbStartup::verifyAndCorrectDb(QString path)
{
    DbConfiguration main = configuration(latestSchemaList(), path, kLatestVersion);
    // The callback holds this object's address, so the object has to outlive the open that runs
    // it.
    main.migration
        = [this](DbMigration& migration, int oldVersion) { this->migration(migration, oldVersion); };
    DbConfiguration fallback = configuration(latestSchemaList(), path, kLatestVersion);
    // The fallback has no migration callback: a file still at an older version is set aside, not
    // migrated a second time.
    fallback.moveAsideIfMigrationNeeded = true;
    // A damaged file would otherwise stop every start until the user found and deleted it.
    fallback.moveAsideIfUnreadable = true;

    info(QStringLiteral("Attempting to open database with Realm schema version 13 ..."));
    std::shared_ptr<Db> db;
    // C++ does not allow co_await inside a catch handler, so the exception and its stack text are
    // carried out of it and dealt with below.
    std::exception_ptr failure;
    QString failureStack;
    try {
        db = Db::open(main);
        info(QStringLiteral("Schema version of database: ") + QString::number(db->schemaVersion()));
        // The meta row is written before the registration, so a failure here leaves no registered
        // database for the fallback to replace.
        storeSchemaVersionInMetaDB(*db);
        registerDatabase(db);
        info(QStringLiteral("Database with Realm schema version 13 successfully opened."));
    } catch (...) {
        failure = std::current_exception();
        failureStack = Util::currentStackText();
    }
    if (!failure) {
        co_await writeLastSchemaVersion(kLatestVersion);
        co_return;
    }
    // A map from a migration that did not commit must never touch the preset files.
    m_aliasIdToProductionCode.reset();
    if (db) {
        // Opened but not registered (the meta row failed): the second open takes the file over.
        db->close();
    }
    // Only a file that cannot be read or migrated may be moved aside; another program holding it,
    // a folder or file that cannot be written or a full disk is no fault of the file's.
    throwIfBlocked(failure, path);
    co_await deleteAndRecreateDatabase(std::move(fallback));
    // Reached only when the fallback has opened a database. The first failure is therefore
    // reported but not thrown, and the start goes on.
    SRExceptionHandler::instance().reportError(
        failure, QStringLiteral("Failed to open database with schema version 13"), failureStack);
}

QCoro::Task<void> DbStartup::deleteAndRecreateDatabase(DbConfiguration configuration)
{
    try {
        std::shared_ptr<Db> db = Db::open(configuration);
        // Tells the two outcomes apart: a path is set when the stored file was moved away and a
        // new one begun, and absent when the stored file itself opened this time.
        if (db->movedAsidePath()) {
            warning(QStringLiteral("Database needs to be deleted and re-created."));
            warning(QStringLiteral("The stored database file was moved aside to ") + *db->movedAsidePath());
            GlobalData::instance().general.databaseMovedAside = true;
        } else {
            warning(QStringLiteral("The database opened on the second attempt; nothing was moved."));
        }
        registerDatabase(db);
        storeSchemaVersionInMetaDB(*db);
        if (db->movedAsidePath()) {
            warning(QStringLiteral("Realm schema 13 successfully opened after deleting and recreating."));
        }
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        // An outside cause keeps its own message for the user; only what remains is wrapped,
        // together with the stack of this second attempt.
        throwIfBlocked(failure, configuration.path);
        throw SRWrappedException(failure, Util::currentStackText(),
            QStringLiteral("Failed to open Realm even after deleting and recreating"));
    }
    // Nothing else in this function suspends, so this statement is what makes it a coroutine.
    co_return;
}

// Rethrows the stored exception to learn its type. Only a DbAccessException gets a message; for
// any other type the empty result tells the caller that the file itself is at fault. The pointer
// must not be null, as rethrow_exception() requires an exception.
std::optional<QString> DbStartup::blockedMessage(const std::exception_ptr& failure, const QString& path)
{
    std::optional<DbAccessException::Reason> reason;
    QString refusedFile;
    try {
        std::rethrow_exception(failure);
    } catch (const DbAccessException& access) {
        reason = access.reason();
        refusedFile = access.refusedFile();
    } catch (...) {
    }
    if (!reason) {
        return std::nullopt;
    }
    const QString file = QDir::toNativeSeparators(path);
    // What refuses, where the failure found it: the library, a file beside it or its folder.
    const QString refused = QDir::toNativeSeparators(refusedFile);
    // True when no refused file is named or when it is the library itself. Both sides are made
    // absolute first, so a relative and an absolute spelling of one path still match.
    const bool library = refusedFile.isEmpty()
        || QFileInfo(refusedFile).absoluteFilePath() == QFileInfo(path).absoluteFilePath();
    // Without a refused path the library's own folder is named: for "/data/sonorell.db" that is
    // "/data".
    const QString folder
        = refusedFile.isEmpty() ? QDir::toNativeSeparators(QFileInfo(path).absolutePath()) : refused;
    switch (*reason) {
    case DbAccessException::Reason::inUse:
        return QStringLiteral("The library is in use by another program.\n\nLibrary: %1\n\nClose the other "
                              "program, then start Sonorell again.")
            .arg(file);
    case DbAccessException::Reason::folderReadOnly:
        return QStringLiteral("The library's folder cannot be written.\n\nFolder: %1\n\nAllow writing "
                              "to the folder, then start Sonorell again.")
            .arg(folder);
    case DbAccessException::Reason::readOnly:
        if (library) {
            return QStringLiteral("The library file cannot be written.\n\nLibrary: %1\n\nAllow writing to "
                                  "the file, then start Sonorell again.")
                .arg(file);
        }
        return QStringLiteral("A file beside the library cannot be written.\n\nFile: %1\n\nLibrary: "
                              "%2\n\nAllow writing to the file, then start Sonorell again.")
            .arg(refused, file);
    case DbAccessException::Reason::folderInTheWay:
        // In this case the library's own path is the folder, so it fills the folder line of the
        // text.
        if (library) {
            return QStringLiteral("A folder stands where the library file should be.\n\nFolder: %1\n\nMove "
                                  "the folder elsewhere, then start Sonorell again.")
                .arg(file);
        }
        return QStringLiteral("A folder stands where a file beside the library should be.\n\nFolder: "
                              "%1\n\nLibrary: %2\n\nMove the folder elsewhere, then start Sonorell again.")
            .arg(refused, file);
    case DbAccessException::Reason::diskFull:
        return QStringLiteral("The disk is full: the library cannot be written.\n\nFolder: %1\n\nFree "
                              "some space on the disk, then start Sonorell again.")
            .arg(folder);
    // Has no text of its own and shares the general one after the switch, which also serves a
    // value that no case covers.
    case DbAccessException::Reason::io:
        break;
    }
    return QStringLiteral("The library cannot be read or written.\n\nLibrary: %1\n\nCheck the disk, "
                          "then start Sonorell again.")
        .arg(file);
}

void DbStartup::throwIfBlocked(const std::exception_ptr& failure, const QString& path)
{
    const std::optional<QString> message = blockedMessage(failure, path);
    if (!message) {
        return;
    }
    // The log gets the technical text of the failure, while the exception carries the message
    // meant for the user.
    warning(QStringLiteral("The database cannot be opened and is left as it is: ") + errorText(failure));
    throw StartupBlockedException(*message);
}

void DbStartup::storeSchemaVersionInMetaDB(Db& db)
{
    info(QStringLiteral("Store 13 persisted to db..."));
    // This calls the function whose name ends in "Db", not the method itself, whose name ends in
    // "DB".
    storeSchemaVersionInMetaDb(db);
}

void DbStartup::registerDatabase(std::shared_ptr<Db> db)
{
    ServiceLocator::instance().registerSingleton<Db>(db);
}

QCoro::Task<void> DbStartup::writeLastSchemaVersion(int version)
{
    info(QStringLiteral("Store schemaVersion: %1 to preferences").arg(version));
    try {
        co_await Preferences::instance().setSchemaVersion(version);
    } catch (...) {
        // A failed write is reported and not passed on: the value only decides whether the next
        // start tries the repair, so an old one costs at most another attempt.
        SRExceptionHandler::instance().reportError(std::current_exception(),
            QStringLiteral("Writing the schema version to the preferences failed"), Util::currentStackText());
    }
}

// For a documents folder "/docs" the result is "/docs/presets", or "/docs/Staging/presets" with
// staging selected.
QCoro::Task<QString> DbStartup::findUserPresetDirectory()
{
    const QString documents = co_await getApplicationDocumentsDirectory();
    co_return QDir(environmentFolder(documents)).filePath(QStringLiteral("presets"));
}

QCoro::Task<void> DbStartup::upgradeUserPresetFiles(AliasIdMap aliasIds)
{
    try {
        const QString folder = co_await findUserPresetDirectory();
        info(QStringLiteral("Migration v13: upgrading user preset files in %1 ...").arg(folder));
        co_await UserPresetFileUpgrader::upgradeDirectory(folder, std::move(aliasIds));
    } catch (...) {
        // The database is already open and registered by now, so a failed upgrade of the preset
        // files is logged as an error and does not stop the start.
        Logger().error(LogModule::startup,
            QStringLiteral("Migration v13: user preset file upgrade failed (startup continues): ")
                + errorText(std::current_exception()) + QLatin1Char('\n') + Util::currentStackText(),
            QLatin1String(kLogPrefix));
    }
}

} // namespace sonorell
