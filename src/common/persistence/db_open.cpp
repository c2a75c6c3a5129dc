#include "common/persistence/db.h"
#include "common/persistence/db_checkpoint.h"

#include "common/persistence/db_codec.h"
#include "common/persistence/db_index.h"
#include "common/persistence/db_move_aside.h"
#include "common/persistence/db_statement.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>
#include <utility>

#include <sqlcipher/sqlite3.h>

namespace sonorell {

namespace {

void validateConfiguration(const DbConfiguration& configuration, const dbcodec::SchemaMap& schemas)
{
    if (configuration.path.isEmpty()) {
        throw DbException(QStringLiteral("No database path given"));
    }
    if (configuration.key.isEmpty()) {
        // Never an unencrypted file.
        throw DbException(QStringLiteral("No database key given"));
    }
    if (configuration.schemaVersion < 0) {
        throw DbException(QStringLiteral("Negative schema version"));
    }
    if (schemas.size() != configuration.schemas.size()) {
        throw DbSchemaException(QStringLiteral("A type is declared twice"));
    }
    for (const auto& [name, schema] : schemas) {
        for (const DbProperty& property : schema->properties()) {
            if (property.type != DbValueType::object) {
                continue;
            }
            const DbObjectSchema& target = dbcodec::schemaOf(schemas, property.target);
            if (!target.isEmbedded()) {
                if (schema->isEmbedded()) {
                    throw DbSchemaException(QStringLiteral("Links from embedded objects are not supported: ")
                        + name + QLatin1Char('.') + property.name);
                }
                // A list may link objects without a key (by their hidden row); a single link may not.
                if (target.primaryKey() == nullptr && !property.list) {
                    throw DbSchemaException(
                        QStringLiteral("A single link needs a target with a primary key: ") + name
                        + QLatin1Char('.') + property.name);
                }
            }
        }
    }
}

dbcodec::SchemaMap schemaMap(const DbSchemaList& list)
{
    dbcodec::SchemaMap map;
    for (const DbSchemaRef& schema : list) {
        map.emplace(schema->name(), schema);
    }
    return map;
}

} // namespace

Db::Db(const DbConfiguration& configuration)
    : m_config(configuration)
    , m_path(configuration.path)
    , m_schemas(schemaMap(configuration.schemas))
{
}

std::unique_ptr<Db> Db::open(const DbConfiguration& configuration)
{
    validateConfiguration(configuration, schemaMap(configuration.schemas));
    std::unique_ptr<Db> db(new Db(configuration));
    try {
        {
            // Held until the file is open as it stays: no other open (of this program or another)
            // looks at, creates or moves the same files meanwhile.
            std::optional<dbfiles::FilesLock> lock;
            if (!configuration.lockHeldByCaller) {
                lock.emplace(configuration.path);
            } else if (!dbfiles::FilesLock::isHeldHere(configuration.path)) {
                throw DbException(
                    QStringLiteral("The database file's lock is not held as the open was told: ")
                    + configuration.path);
            }
            try {
                db->openStored();
            } catch (const DbException& error) {
                const bool unreadable = dynamic_cast<const DbKeyException*>(&error) != nullptr
                    || dynamic_cast<const DbCorruptException*>(&error) != nullptr;
                if (!configuration.moveAsideIfUnreadable || !unreadable || db->m_movedAsidePath) {
                    throw;
                }
                db->moveFilesAsideAndStartEmpty();
            }
        }
        db->startCheckpointer();
    } catch (...) {
        db->close();
        db->m_config.key.fill('\0');
        throw;
    }
    // Kept while open: the connections that read indexes in the background and the
    // checkpointer's need it.
    return db;
}

void Db::openStored()
{
    dbfiles::dropLeftoversOfInterruptedMove(m_path);
    m_foundCompanions.clear();
    for (const QString& suffix : companionSuffixes()) {
        if (QFileInfo::exists(m_path + suffix)) {
            m_foundCompanions.append(suffix);
        }
    }
    try {
        openFound();
    } catch (...) {
        // A failed open leaves the files as found, without the companions its connections made (a
        // log beside an index that cannot be made, say); after a move aside the files at the path
        // are no longer the ones found.
        if (!m_movedAsidePath) {
            close();
            removeCompanionsNotFound();
        }
        throw;
    }
}

void Db::openFound()
{
    // What decides how to go on is read through a read-only connection: it never writes the file
    // or its log, not even at close (a writing connection's last close carries the log into the
    // file), so a file that is refused or moved aside stays as it was found.
    const bool looked = openToLook();
    if (!looked) {
        openFile(Access::write);
    }
    if (!hasCatalog()) {
        Statement& tables = prepare("SELECT count(*) FROM sqlite_master");
        tables.reset();
        tables.step();
        const bool empty = tables.integer(0) == 0;
        tables.reset();
        if (!empty) {
            throw DbException(QStringLiteral("The file holds tables of another program: ") + m_path);
        }
        reopenForWriting(looked);
        exec("PRAGMA journal_mode=WAL");
        createFresh();
    } else {
        const int stored = readStoredVersion();
        if (stored > m_config.schemaVersion) {
            throw DbNewerVersionException(QStringLiteral("The database file has schema version ")
                + QString::number(stored) + QStringLiteral(", newer than ")
                + QString::number(m_config.schemaVersion));
        }
        const SchemaMap storedTypes = storedSchemas();
        const bool migrationNeeded = stored < m_config.schemaVersion || !schemaMatchesStored(storedTypes);
        if (migrationNeeded && m_config.moveAsideIfMigrationNeeded) {
            moveFilesAsideAndReopen();
            return;
        }
        reopenForWriting(looked);
        exec("PRAGMA journal_mode=WAL");
        if (!migrationNeeded) {
            createMissingTables(storedTypes);
        } else if (stored == m_config.schemaVersion) {
            throw DbMigrationRequiredException(
                QStringLiteral("The stored types differ from the declared ones at schema version ")
                + QString::number(stored));
        } else {
            migrate(stored, storedTypes);
        }
    }
}

bool Db::openToLook()
{
    if (QFileInfo(m_path).size() == 0) {
        // Nothing stored yet: the writing connection creates the file.
        return false;
    }
    // The log's index (the "-shm" file) is never synced, so after a power cut it may describe an
    // older log; a read-only connection that finds nobody else on the file rebuilds it from the
    // log, as a writing one does, and writes neither the file nor the log.
    try {
        openFile(Access::look);
        return true;
    } catch (const DbException& error) {
        close();
        const bool unreadable = dynamic_cast<const DbKeyException*>(&error) != nullptr
            || dynamic_cast<const DbCorruptException*>(&error) != nullptr;
        if (unreadable) {
            removeCompanionsNotFound();
            throw;
        }
        // Another obstacle (a log left by a crash in the old journal mode): the writing
        // connection deals with it as before.
        return false;
    }
}

void Db::reopenForWriting(bool looked)
{
    if (looked) {
        close();
        openFile(Access::write);
    }
}

void Db::removeCompanionsNotFound()
{
    for (const QString& suffix : companionSuffixes()) {
        if (!m_foundCompanions.contains(suffix)) {
            QFile::remove(m_path + suffix);
        }
    }
}

void Db::openFile(Access access)
{
    const int flags
        = access == Access::look ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    const QByteArray name = QFile::encodeName(m_path);
    const int rc = sqlite3_open_v2(name.constData(), &m_handle, flags, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3* failed = std::exchange(m_handle, nullptr);
        try {
            throwDbError(failed, rc, QStringLiteral("Cannot open the database file ") + m_path, m_path);
        } catch (...) {
            sqlite3_close(failed);
            throw;
        }
    }
    // Another connection's short write (another program's, or this one's background readers and
    // checkpointer) is waited out rather than failing this one's statement.
    sqlite3_busy_timeout(m_handle, kBusyTimeoutMs);
    if (access == Access::write && sqlite3_db_readonly(m_handle, "main") == 1) {
        // SQLite quietly opens a file it may not write for reading only; every write would fail.
        // The file is left as found, without the companions this open's connections made.
        close();
        removeCompanionsNotFound();
        DbAccessException::Refusal refusal = dbfiles::whyNotWritable(m_path);
        if (refusal.reason == DbAccessException::Reason::io) {
            // Nothing else shows, and the connection says so: the file itself.
            refusal = { DbAccessException::Reason::readOnly, m_path };
        }
        throw DbAccessException(
            refusal, QStringLiteral("The database file cannot be opened for writing: ") + m_path);
    }
    applyKey();
    checkCipher();
    // A wrong key only shows at the first read.
    Statement& probe = prepare("SELECT count(*) FROM sqlite_master");
    probe.reset();
    probe.step();
    probe.reset();
}

void Db::applyKey()
{
    const int rc = dbkey::applyRawKey(m_handle, m_config.key);
    if (rc != SQLITE_OK) {
        throwDbError(m_handle, rc, QStringLiteral("Setting the database key failed"));
    }
}

void Db::checkCipher()
{
    // With plain SQLite first in the link order the key would be ignored and the file written in
    // clear; refuse to go on then.
    Statement& cipher = prepare("PRAGMA cipher_version");
    cipher.reset();
    const bool answered = cipher.step() && !cipher.text(0).empty();
    cipher.reset();
    if (!answered) {
        throw DbException(QStringLiteral("The database library does not encrypt (no cipher_version)"));
    }
}

bool Db::copyStoredFile(QIODevice& target)
{
    requireOpen();
    sqlite3_file* file = nullptr;
    int rc = sqlite3_file_control(m_handle, "main", SQLITE_FCNTL_FILE_POINTER, &file);
    if (rc == SQLITE_OK && (file == nullptr || file->pMethods == nullptr)) {
        rc = SQLITE_IOERR;
    }
    sqlite3_int64 size = 0;
    if (rc == SQLITE_OK) {
        rc = file->pMethods->xFileSize(file, &size);
    }
    constexpr sqlite3_int64 kBlock = 1 << 20;
    QByteArray block;
    for (sqlite3_int64 offset = 0; rc == SQLITE_OK && offset < size; offset += kBlock) {
        const auto length = static_cast<int>(std::min(kBlock, size - offset));
        block.resize(length);
        rc = file->pMethods->xRead(file, block.data(), length, offset);
        if (rc == SQLITE_OK && target.write(block) != length) {
            return false;
        }
    }
    if (rc != SQLITE_OK) {
        throwDbError(m_handle, rc, QStringLiteral("Reading the database file failed"), m_path);
    }
    return true;
}

const QStringList& Db::companionSuffixes()
{
    return dbfiles::companionSuffixes();
}

void Db::moveFilesAsideAndReopen()
{
    // Nothing of this open may hold the file while the move asks whether another connection does.
    close();
    moveFilesAside();
}

void Db::moveFilesAsideAndStartEmpty()
{
    // Open only when the writing connection found the file unreadable after the look had read it;
    // its close may have carried the log into the file.
    close();
    moveFilesAside();
}

void Db::moveFilesAside()
{
    // Another running program that has the file open would go on writing the kept set, or the
    // file put in its place; no other can open it meanwhile, since this open holds the files'
    // lock until the new file is made.
    if (dbfiles::isOpenElsewhere(m_path)) {
        throw DbAccessException(DbAccessException::Reason::inUse,
            QStringLiteral("The database file is in use elsewhere and is left as it is: ") + m_path);
    }
    // The time stamp tells the user's copies apart; the counter only guards against a second
    // move within the same millisecond.
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    QString target;
    for (int attempt = 0; target.isEmpty() || QFileInfo::exists(target); ++attempt) {
        target = m_path + QStringLiteral(".moved-") + stamp
            + (attempt > 0 ? QLatin1Char('-') + QString::number(attempt) : QString());
    }
    // The log and a rollback journal found before the open hold the user's newest pages and go
    // along. The log's index is rebuilt from the log, and companions this open's connections made
    // are not the user's: both are removed.
    QStringList kept;
    QStringList dropped;
    for (const QString& suffix : companionSuffixes()) {
        const bool data = suffix != QStringLiteral("-shm") && m_foundCompanions.contains(suffix);
        (data && QFileInfo::exists(m_path + suffix) ? kept : dropped).append(suffix);
    }
    dbfiles::moveAside(m_path, target, kept, dropped);
    m_movedAsidePath = target;
    openFile(Access::write);
    exec("PRAGMA journal_mode=WAL");
    createFresh();
}

} // namespace sonorell
