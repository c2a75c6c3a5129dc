#include "common/persistence/db.h"
#include "common/persistence/db_checkpoint.h"

#include "common/persistence/db_codec.h"
#include "common/persistence/db_index.h"
#include "common/persistence/db_statement.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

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
    openFile();
    if (!hasCatalog()) {
        Statement& tables = prepare("SELECT count(*) FROM sqlite_master");
        tables.reset();
        tables.step();
        const bool empty = tables.integer(0) == 0;
        tables.reset();
        if (!empty) {
            throw DbException(QStringLiteral("The file holds tables of another program: ") + m_path);
        }
        exec("PRAGMA journal_mode=WAL");
        createFresh();
    } else {
        const int stored = readStoredVersion();
        if (stored > m_config.schemaVersion) {
            throw DbNewerVersionException(QStringLiteral("The database file has schema version ")
                + QString::number(stored) + QStringLiteral(", newer than ")
                + QString::number(m_config.schemaVersion));
        }
        exec("PRAGMA journal_mode=WAL");
        const SchemaMap storedTypes = storedSchemas();
        const bool migrationNeeded = stored < m_config.schemaVersion || !schemaMatchesStored(storedTypes);
        if (!migrationNeeded) {
            createMissingTables(storedTypes);
        } else if (m_config.moveAsideIfMigrationNeeded) {
            moveFilesAsideAndReopen();
        } else if (stored == m_config.schemaVersion) {
            throw DbMigrationRequiredException(
                QStringLiteral("The stored types differ from the declared ones at schema version ")
                + QString::number(stored));
        } else {
            migrate(stored, storedTypes);
        }
    }
}

void Db::openFile()
{
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    const QByteArray path = QFile::encodeName(m_path);
    const int rc = sqlite3_open_v2(path.constData(), &m_handle, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString detail = m_handle != nullptr ? QString::fromUtf8(sqlite3_errmsg(m_handle)) : QString();
        sqlite3_close(m_handle);
        m_handle = nullptr;
        throw DbException(
            QStringLiteral("Cannot open the database file ") + m_path + QStringLiteral(": ") + detail);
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

void Db::requireNoOtherConnection()
{
    // Exclusive locking takes the file for this connection alone at the next write; it fails at
    // once while another connection (this process or another) has the file open.
    exec("PRAGMA locking_mode=EXCLUSIVE");
    try {
        write([] {});
    } catch (const DbException&) {
        throw DbException(
            QStringLiteral("The database file is in use elsewhere and is left as it is: ") + m_path);
    }
}

void Db::moveFilesAsideAndReopen()
{
    requireNoOtherConnection();
    moveFilesAsideAndStartEmpty();
}

void Db::moveFilesAsideAndStartEmpty()
{
    close();
    // The time stamp tells the user's copies apart; the counter only guards against a second
    // move within the same millisecond.
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    const QStringList companions
        = { QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal") };
    QString target;
    for (int attempt = 0; target.isEmpty() || QFileInfo::exists(target); ++attempt) {
        target = m_path + QStringLiteral(".moved-") + stamp
            + (attempt > 0 ? QLatin1Char('-') + QString::number(attempt) : QString());
    }
    // The main file goes first: when it cannot move, nothing has.
    if (!QFile::rename(m_path, target)) {
        throw DbException(QStringLiteral("Cannot move the database file aside: ") + m_path);
    }
    QStringList moved;
    for (const QString& suffix : companions) {
        if (!QFileInfo::exists(m_path + suffix)) {
            continue;
        }
        if (!QFile::rename(m_path + suffix, target + suffix)) {
            // Put back what moved, so the stored data stays one consistent set.
            for (const QString& back : moved) {
                QFile::rename(target + back, m_path + back);
            }
            QFile::rename(target, m_path);
            throw DbException(QStringLiteral("Cannot move the database file aside: ") + m_path + suffix);
        }
        moved.append(suffix);
    }
    m_movedAsidePath = target;
    openFile();
    exec("PRAGMA journal_mode=WAL");
    createFresh();
}

} // namespace sonorell
