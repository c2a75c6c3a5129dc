#pragma once

#include "common/models/db_meta/db_meta_schema.h"
#include "common/persistence/db.h"
#include "common/persistence/db_move_aside.h"
#include "core/i_startup.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace sonorell {

// The start-up component that opens the encrypted database before any data provider exists: it
// repairs files of the old scene layout (version 4 and earlier), opens the file at version 13 with
// the migration, re-creates it when the file itself cannot be read or migrated (the stored file is
// moved aside, never deleted), records the version, registers the database in the service locator
// and upgrades the user's preset files when the migration re-keyed the aliases. A failure that is
// not the file's own (another program has it, a folder or file that cannot be written, a full
// disk) moves nothing and ends the start with a StartupBlockedException that tells the user.
class DbStartup : public IStartup {
public:
    static constexpr const char* kTypeName = "DbStartup";
    static constexpr const char* kLogPrefix = "Realm db";
    static constexpr const char* kFileName = "sonorell.db";
    static constexpr const char* kStagingFolder = "Staging";
    static constexpr int kRepairVersion = 4;
    static constexpr int kLatestVersion = kLatestSchemaVersion;

    // How long a start waits, once, for another program's open or move of the library.
    static constexpr std::chrono::seconds kLockWait { 20 };

    using AliasIdMap = std::map<std::int64_t, QString>;

    explicit DbStartup(std::chrono::milliseconds lockWait = kLockWait)
        : m_lockWait(lockWait)
    {
    }

    QCoro::Task<void> start() override;

    QCoro::Task<void> tryMigrateBrokenSchema(QString path);
    static void migrationBrokenToValid(DbMigration& migration, int oldVersion);
    // Raises StartupBlockedException for a failure that is not the file's own, which moves nothing.
    QCoro::Task<void> verifyAndCorrectDb(QString path);
    // Raises SRWrappedException when even the second open fails (StartupBlockedException when it
    // fails for a reason that is not the file's own).
    QCoro::Task<void> deleteAndRecreateDatabase(DbConfiguration configuration);
    void migration(DbMigration& migration, int oldVersion);

    // The types of schema version 13, each once, in the order the database is opened with.
    static DbSchemaList latestSchemaList();
    // The types of schema version 4, with which old scene tables are repaired.
    static DbSchemaList repairSchemaList();

    // What a start that a failure outside the file stops tells the user: what stops it and where
    // the library is. Nothing for any other failure.
    static std::optional<QString> blockedMessage(const std::exception_ptr& failure, const QString& path);

    // The start-up's lines, migration included: module startup, prefix "Realm db".
    static void logInfo(const QString& text);
    static void logWarning(const QString& text);

    // Set by a migration that re-keyed the aliases, until start() takes it.
    const std::optional<AliasIdMap>& aliasIdToProductionCode() const { return m_aliasIdToProductionCode; }

private:
    QString setDatabasePath(const QString& supportFolder);
    // Below the data folders, the staging back end's files live in a folder of their own.
    static QString environmentFolder(const QString& dataFolder);
    QCoro::Task<int> getLastStoredSchema();
    void storeSchemaVersionInMetaDB(Db& db);
    QCoro::Task<void> writeLastSchemaVersion(int version);
    QCoro::Task<void> upgradeUserPresetFiles(AliasIdMap aliasIds);
    QCoro::Task<QString> findUserPresetDirectory();
    DbConfiguration configuration(const DbSchemaList& schemas, const QString& path, int version) const;
    void registerDatabase(std::shared_ptr<Db> db);
    // Ends the start when the failure is not the file's own; returns otherwise.
    static void throwIfBlocked(const std::exception_ptr& failure, const QString& path);

    std::chrono::milliseconds m_lockWait;
    // The library's lock while start() holds it across its opens, which then do not take it again.
    std::unique_ptr<dbfiles::FilesLock> m_lock;
    std::optional<AliasIdMap> m_aliasIdToProductionCode;
};

} // namespace sonorell
