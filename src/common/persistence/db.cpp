#include "common/persistence/db.h"

#include "common/persistence/db_codec.h"
#include "common/persistence/db_index.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <set>
#include <tuple>

#include <sqlcipher/sqlite3.h>

namespace sonorell {

namespace {

using Json = nlohmann::ordered_json;

std::string quoted(const QString& identifier)
{
    // Identifiers come from declarations, which only admit plain names (see DbObjectSchema).
    return '"' + identifier.toStdString() + '"';
}

const char* affinity(DbValueType type)
{
    switch (type) {
    case DbValueType::integer:
    case DbValueType::boolean:
        return "INTEGER";
    case DbValueType::real:
        return "REAL";
    default:
        return "TEXT";
    }
}

[[noreturn]] void fail(sqlite3* handle, int code, const QString& context)
{
    const QString detail = handle != nullptr ? QString::fromUtf8(sqlite3_errmsg(handle)) : QString::fromUtf8(sqlite3_errstr(code));
    const QString message = context + QStringLiteral(": ") + detail;
    if ((code & 0xff) == SQLITE_NOTADB) {
        throw DbKeyException(QStringLiteral("The database file cannot be read (wrong key or not a database): ") + detail);
    }
    if ((code & 0xff) == SQLITE_CORRUPT) {
        throw DbCorruptException(message);
    }
    if ((code & 0xff) == SQLITE_CONSTRAINT) {
        throw DbDuplicateKeyException(message);
    }
    throw DbException(message);
}

} // namespace

// A prepared statement, kept for reuse by its SQL text.
class Db::Statement {
public:
    Statement(sqlite3* handle, const std::string& sql) : m_handle(handle)
    {
        const int rc = sqlite3_prepare_v2(handle, sql.c_str(), static_cast<int>(sql.size()), &m_statement, nullptr);
        if (rc != SQLITE_OK) {
            fail(handle, rc, QStringLiteral("Preparing a statement failed"));
        }
    }
    ~Statement() { sqlite3_finalize(m_statement); }

    void reset()
    {
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }

    void bind(int index, const DbValue& value)
    {
        int rc = SQLITE_OK;
        std::visit(
            [&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, std::nullptr_t>) {
                    rc = sqlite3_bind_null(m_statement, index);
                } else if constexpr (std::is_same_v<V, std::int64_t>) {
                    rc = sqlite3_bind_int64(m_statement, index, v);
                } else if constexpr (std::is_same_v<V, double>) {
                    rc = sqlite3_bind_double(m_statement, index, v);
                } else if constexpr (std::is_same_v<V, bool>) {
                    rc = sqlite3_bind_int(m_statement, index, v ? 1 : 0);
                } else if constexpr (std::is_same_v<V, QString>) {
                    const QByteArray utf8 = v.toUtf8();
                    rc = sqlite3_bind_text(m_statement, index, utf8.constData(), static_cast<int>(utf8.size()),
                                           SQLITE_TRANSIENT);
                } else {
                    const QByteArray utf8 = dbTimestampText(v).toUtf8();
                    rc = sqlite3_bind_text(m_statement, index, utf8.constData(), static_cast<int>(utf8.size()),
                                           SQLITE_TRANSIENT);
                }
            },
            value.storage());
        if (rc != SQLITE_OK) {
            fail(m_handle, rc, QStringLiteral("Binding a value failed"));
        }
    }

    void bindAll(const std::vector<DbValue>& values)
    {
        for (std::size_t i = 0; i < values.size(); ++i) {
            bind(static_cast<int>(i + 1), values[i]);
        }
    }

    // True while there is a row.
    bool step()
    {
        const int rc = sqlite3_step(m_statement);
        if (rc == SQLITE_ROW) {
            return true;
        }
        if (rc == SQLITE_DONE) {
            return false;
        }
        sqlite3_reset(m_statement);
        fail(m_handle, rc, QStringLiteral("Executing a statement failed"));
    }

    bool isNull(int column) const { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }
    std::int64_t integer(int column) const { return sqlite3_column_int64(m_statement, column); }
    std::string text(int column) const
    {
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
        return data == nullptr ? std::string() : std::string(data, static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column)));
    }
    DbValue value(int column) const
    {
        switch (sqlite3_column_type(m_statement, column)) {
        case SQLITE_INTEGER:
            return DbValue(integer(column));
        case SQLITE_FLOAT:
            return DbValue(sqlite3_column_double(m_statement, column));
        case SQLITE_NULL:
            return DbValue();
        default:
            return DbValue(QString::fromStdString(text(column)));
        }
    }

private:
    sqlite3* m_handle;
    sqlite3_stmt* m_statement = nullptr;
};

namespace {

std::vector<std::string> pathOf(const QString& path)
{
    std::vector<std::string> names;
    for (const QString& name : path.split(QLatin1Char('.'))) {
        names.push_back(name.toStdString());
    }
    return names;
}

// The value at the path in a canonical document; null when a step is missing.
Json valueAt(const Json& doc, const std::vector<std::string>& path)
{
    const Json* current = &doc;
    for (const std::string& name : path) {
        if (!current->is_object()) {
            return nullptr;
        }
        const auto found = current->find(name);
        if (found == current->end()) {
            return nullptr;
        }
        current = &*found;
    }
    return *current;
}

// Whether a property is looked up through a value index rather than a column.
bool hasValueIndex(const DbProperty& property)
{
    return !property.list
        && (property.type == DbValueType::integer || property.type == DbValueType::text
            || property.type == DbValueType::boolean);
}

std::optional<std::string> indexKey(const Json& value)
{
    if (value.is_null() || value.is_object() || value.is_array()) {
        return std::nullopt;
    }
    return value.dump();
}

} // namespace

namespace {

// The properties that have a column: the key, the indexed scalars and the links.
std::vector<const DbProperty*> columnProperties(const DbObjectSchema& schema, const dbcodec::SchemaMap& schemas)
{
    std::vector<const DbProperty*> columns;
    for (const DbProperty& property : schema.properties()) {
        if (property.primaryKey || property.indexed || dbcodec::isLink(property, schemas)) {
            columns.push_back(&property);
        }
    }
    return columns;
}

std::vector<const DbProperty*> linkProperties(const DbObjectSchema& schema, const dbcodec::SchemaMap& schemas)
{
    std::vector<const DbProperty*> links;
    for (const DbProperty& property : schema.properties()) {
        if (dbcodec::isLink(property, schemas)) {
            links.push_back(&property);
        }
    }
    return links;
}

std::vector<const DbProperty*> linkListProperties(const DbObjectSchema& schema, const dbcodec::SchemaMap& schemas)
{
    std::vector<const DbProperty*> lists;
    for (const DbProperty& property : schema.properties()) {
        if (dbcodec::isLinkList(property, schemas)) {
            lists.push_back(&property);
        }
    }
    return lists;
}

// The column value of a property in a canonical document (links hold their key there).
DbValue columnValue(const Json& doc, const DbProperty& property)
{
    return DbValue::fromJson(doc.at(property.name.toStdString()));
}

std::string selectColumns(const DbObjectSchema& schema, const dbcodec::SchemaMap& schemas)
{
    std::string sql = "\"doc\"";
    for (const DbProperty* link : linkProperties(schema, schemas)) {
        sql += ", " + quoted(link->name);
    }
    return sql;
}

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
                    throw DbSchemaException(QStringLiteral("Links from embedded objects are not supported: ") + name
                                            + QLatin1Char('.') + property.name);
                }
                // A list may link objects without a key (by their hidden row); a single link may not.
                if (target.primaryKey() == nullptr && !property.list) {
                    throw DbSchemaException(QStringLiteral("A single link needs a target with a primary key: ") + name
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
    : m_config(configuration), m_path(configuration.path), m_schemas(schemaMap(configuration.schemas))
{
}

Db::~Db()
{
    close();
    m_config.key.fill('\0');
}

QString Db::migrationBackupPath(const QString& path, int oldVersion)
{
    return path + QStringLiteral(".v") + QString::number(oldVersion) + QStringLiteral(".backup");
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
    } catch (...) {
        db->close();
        db->m_config.key.fill('\0');
        throw;
    }
    // Kept while open: the connections that read indexes in the background need it.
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
        throw DbException(QStringLiteral("Cannot open the database file ") + m_path + QStringLiteral(": ") + detail);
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
        fail(m_handle, rc, QStringLiteral("Setting the database key failed"));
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

bool Db::holdsObjects(const SchemaMap& schemas)
{
    for (const auto& [name, schema] : schemas) {
        if (schema->isEmbedded()) {
            continue;
        }
        Statement& any = prepare("SELECT EXISTS (SELECT 1 FROM " + quoted(name) + ")");
        any.reset();
        any.step();
        const bool found = any.integer(0) != 0;
        any.reset();
        if (found) {
            return true;
        }
    }
    return false;
}

bool Db::hasCatalog()
{
    Statement& statement = prepare("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = '_db_schema'");
    statement.reset();
    statement.step();
    const bool found = statement.integer(0) > 0;
    statement.reset();
    return found;
}

int Db::readStoredVersion()
{
    Statement& statement = prepare("PRAGMA user_version");
    statement.reset();
    statement.step();
    const int version = static_cast<int>(statement.integer(0));
    statement.reset();
    return version;
}

int Db::schemaVersion() const
{
    requireOpen();
    return const_cast<Db*>(this)->readStoredVersion();
}

Db::SchemaMap Db::storedSchemas()
{
    SchemaMap stored;
    Statement& statement = prepare("SELECT \"declaration\" FROM \"_db_schema\" ORDER BY \"position\"");
    statement.reset();
    std::vector<std::string> declarations;
    while (statement.step()) {
        declarations.push_back(statement.text(0));
    }
    statement.reset();
    for (const std::string& declaration : declarations) {
        try {
            auto schema = std::make_shared<const DbObjectSchema>(DbObjectSchema::fromJson(Json::parse(declaration)));
            stored.emplace(schema->name(), schema);
        } catch (const Json::exception&) {
            throw DbSchemaException(QStringLiteral("Unreadable stored declaration"));
        }
    }
    return stored;
}

bool Db::schemaMatchesStored(const SchemaMap& stored) const
{
    for (const auto& [name, schema] : m_schemas) {
        const auto it = stored.find(name);
        if (it != stored.end() && !(*it->second == *schema)) {
            return false;
        }
    }
    return true;
}

void Db::createTable(const DbObjectSchema& schema)
{
    std::string sql = "CREATE TABLE " + quoted(schema.name()) + " (\"_row\" INTEGER PRIMARY KEY";
    std::vector<std::string> indexes;
    for (const DbProperty* property : columnProperties(schema, m_schemas)) {
        DbValueType type = property->type;
        if (property->type == DbValueType::object) {
            type = dbcodec::schemaOf(m_schemas, property->target).primaryKey()->type;
        }
        sql += ", " + quoted(property->name) + ' ' + affinity(type);
        if (property->primaryKey) {
            sql += " NOT NULL UNIQUE";
        } else {
            indexes.push_back("CREATE INDEX " + quoted(schema.name() + QStringLiteral("__") + property->name) + " ON "
                              + quoted(schema.name()) + " (" + quoted(property->name) + ")");
        }
    }
    sql += ", \"doc\" TEXT NOT NULL)";
    exec(sql);
    for (const std::string& index : indexes) {
        exec(index);
    }
}

void Db::writeCatalog(const DbObjectSchema& schema, int position)
{
    Statement& statement = prepare("INSERT OR REPLACE INTO \"_db_schema\" (\"type\", \"position\", \"declaration\") VALUES (?, ?, ?)");
    statement.reset();
    statement.bindAll({schema.name(), position, QString::fromStdString(schema.toJson().dump())});
    statement.step();
    statement.reset();
}

void Db::createFresh()
{
    write([&] {
        exec("CREATE TABLE \"_db_schema\" (\"type\" TEXT PRIMARY KEY, \"position\" INTEGER NOT NULL, \"declaration\" TEXT NOT NULL)");
        int position = 0;
        for (const DbSchemaRef& schema : m_config.schemas) {
            writeCatalog(*schema, position++);
            if (!schema->isEmbedded()) {
                createTable(*schema);
            }
        }
        exec("PRAGMA user_version = " + std::to_string(m_config.schemaVersion));
    });
}

void Db::createMissingTables(const SchemaMap& stored)
{
    std::vector<DbSchemaRef> missing;
    for (const DbSchemaRef& schema : m_config.schemas) {
        if (stored.find(schema->name()) == stored.end()) {
            missing.push_back(schema);
        }
    }
    if (missing.empty()) {
        return;
    }
    write([&] {
        int position = static_cast<int>(stored.size());
        for (const DbSchemaRef& schema : missing) {
            writeCatalog(*schema, position++);
            if (!schema->isEmbedded()) {
                createTable(*schema);
            }
        }
    });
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

Db::Json Db::withLinkedObjectsEmbedded(const DbMigration& migration, const DbObjectSchema& oldSchema,
                                       const DbObjectSchema& newSchema, const Json& oldDoc) const
{
    // A type that was stored by itself and is now embedded carries over: the owner's linked
    // objects become its embedded objects, in list order.
    Json doc = oldDoc;
    for (const DbProperty& property : newSchema.properties()) {
        const DbProperty* old = oldSchema.property(property.name);
        if (old == nullptr || property.type != DbValueType::object || old->target != property.target
            || old->list != property.list || !dbcodec::linksTopLevel(*old, migration.m_oldSchemas)
            || !dbcodec::schemaOf(m_schemas, property.target).isEmbedded()) {
            continue;
        }
        const std::string name = property.name.toStdString();
        if (old->list) {
            Json embedded = Json::array();
            for (const Json* linked : migration.linkedOldList(oldSchema.name(), oldDoc, property.name)) {
                embedded.push_back(*linked);
            }
            doc[name] = std::move(embedded);
        } else {
            const Json* linked = migration.linkedOld(oldSchema.name(), oldDoc, property.name);
            doc[name] = linked != nullptr ? *linked : Json(nullptr);
        }
    }
    return doc;
}

void Db::migrate(int oldVersion, const SchemaMap& oldSchemas)
{
    // The copy beside the file is the way back should the new layout turn out wrong later; a
    // file without objects (a first start creates one at an old version) has nothing to go back to.
    if (holdsObjects(oldSchemas)) {
        exec("PRAGMA wal_checkpoint(TRUNCATE)");
        const QString backup = migrationBackupPath(m_path, oldVersion);
        if (QFileInfo::exists(backup) && !QFile::remove(backup)) {
            throw DbException(QStringLiteral("Cannot replace the migration backup ") + backup);
        }
        if (!QFile::copy(m_path, backup)) {
            throw DbException(QStringLiteral("Cannot copy the database before migrating it: ") + backup);
        }
    }

    write([&] {
        DbMigration migration(oldVersion, m_config.schemaVersion, oldSchemas, m_schemas);
        // Old objects, with each link as the linked object's key.
        for (const auto& [name, schema] : oldSchemas) {
            if (schema->isEmbedded()) {
                continue;
            }
            std::vector<Json>& objects = migration.m_old[name];
            std::vector<std::int64_t>& rows = migration.m_oldRows[name];
            const auto links = linkProperties(*schema, oldSchemas);
            std::string sql = "SELECT \"_row\", \"doc\"";
            for (const DbProperty* link : links) {
                sql += ", " + quoted(link->name);
            }
            sql += " FROM " + quoted(name) + " ORDER BY \"_row\"";
            Statement& statement = prepare(sql);
            statement.reset();
            while (statement.step()) {
                Json doc = Json::parse(statement.text(1));
                for (std::size_t i = 0; i < links.size(); ++i) {
                    doc[links[i]->name.toStdString()] = statement.value(static_cast<int>(i + 2)).toJson();
                }
                rows.push_back(statement.integer(0));
                objects.push_back(std::move(doc));
            }
            statement.reset();
        }
        for (const auto& [name, schema] : m_schemas) {
            if (schema->isEmbedded()) {
                continue;
            }
            auto& entries = migration.m_new[name];
            const auto old = oldSchemas.find(name);
            if (old == oldSchemas.end() || old->second->isEmbedded()) {
                continue;
            }
            const std::vector<Json>& objects = migration.m_old[name];
            const std::vector<std::int64_t>& rows = migration.m_oldRows[name];
            for (std::size_t i = 0; i < objects.size(); ++i) {
                auto entry = std::make_unique<DbMigration::Entry>();
                entry->oldIndex = i;
                entry->identity = rows[i];
                entry->doc = dbcodec::prefill(*old->second, oldSchemas, *schema, m_schemas,
                                              withLinkedObjectsEmbedded(migration, *old->second, *schema, objects[i]));
                entries.push_back(std::move(entry));
            }
        }

        if (m_config.migration) {
            m_config.migration(migration, oldVersion);
        }

        // The new layout replaces the old tables of every declared type; tables of types that the
        // new declarations do not name stay as they are.
        for (const auto& [name, schema] : m_schemas) {
            const auto old = oldSchemas.find(name);
            if (old != oldSchemas.end() && !old->second->isEmbedded()) {
                exec("DROP TABLE IF EXISTS " + quoted(name));
            }
        }
        // Lists link objects without key by identities of the migration; they become the rows
        // that those objects get now.
        std::map<QString, std::map<std::int64_t, std::int64_t>> newRows;
        std::vector<std::tuple<const DbObjectSchema*, std::int64_t, Json>> withListsToRemap;
        for (const DbSchemaRef& schema : m_config.schemas) {
            if (schema->isEmbedded()) {
                continue;
            }
            createTable(*schema);
            const bool remap = std::any_of(schema->properties().begin(), schema->properties().end(), [&](const DbProperty& p) {
                return dbcodec::isLinkList(p, m_schemas) && dbcodec::schemaOf(m_schemas, p.target).primaryKey() == nullptr;
            });
            for (const auto& entry : migration.m_new[schema->name()]) {
                if (entry->deleted) {
                    continue;
                }
                Json doc = dbcodec::canonical(*schema, m_schemas, entry->doc, true);
                const std::int64_t row = insertDoc(*schema, doc, false);
                newRows[schema->name()][entry->identity] = row;
                if (remap) {
                    withListsToRemap.emplace_back(schema.get(), row, std::move(doc));
                }
            }
        }
        for (auto& [schema, row, doc] : withListsToRemap) {
            for (const DbProperty* list : linkListProperties(*schema, m_schemas)) {
                if (dbcodec::schemaOf(m_schemas, list->target).primaryKey() != nullptr) {
                    continue;
                }
                const auto& rows = newRows[list->target];
                Json remapped = Json::array();
                for (const Json& identity : doc[list->name.toStdString()]) {
                    const auto it = rows.find(identity.get<std::int64_t>());
                    if (it != rows.end()) {
                        remapped.push_back(it->second);
                    }
                }
                doc[list->name.toStdString()] = std::move(remapped);
            }
            Statement& update = prepare("UPDATE " + quoted(schema->name()) + " SET \"doc\" = ? WHERE \"_row\" = ?");
            update.reset();
            update.bindAll({QString::fromStdString(doc.dump()), DbValue(row)});
            update.step();
            update.reset();
        }
        for (const DbSchemaRef& schema : m_config.schemas) {
            if (!schema->isEmbedded()) {
                nullDanglingLinks(schema->name());
            }
        }
        int position = 0;
        for (const DbSchemaRef& schema : m_config.schemas) {
            writeCatalog(*schema, position++);
        }
        exec("PRAGMA user_version = " + std::to_string(m_config.schemaVersion));
    });
}

void Db::close()
{
    if (m_handle == nullptr) {
        return;
    }
    m_statements.clear();
    m_valueIndexes.clear();
    for (const auto& [id, build] : m_indexBuilds) {
        build->cancel();
    }
    m_indexBuilds.clear();
    sqlite3_close(m_handle);
    m_handle = nullptr;
    m_inWrite = false;
}

Db::Statement& Db::prepare(const std::string& sql)
{
    requireOpen();
    auto it = m_statements.find(sql);
    if (it == m_statements.end()) {
        it = m_statements.emplace(sql, std::make_unique<Statement>(m_handle, sql)).first;
    }
    return *it->second;
}

void Db::exec(const std::string& sql)
{
    requireOpen();
    char* error = nullptr;
    const int rc = sqlite3_exec(m_handle, sql.c_str(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        sqlite3_free(error);
        fail(m_handle, rc, QStringLiteral("Executing SQL failed"));
    }
}

void Db::requireOpen() const
{
    if (m_handle == nullptr) {
        throw DbException(QStringLiteral("The database is closed"));
    }
}

void Db::requireWrite() const
{
    requireOpen();
    if (!m_inWrite) {
        throw DbException(QStringLiteral("Changes need a write transaction"));
    }
}

void Db::write(const std::function<void()>& body)
{
    requireOpen();
    if (m_inWrite) {
        throw DbException(QStringLiteral("A write transaction is already running"));
    }
    exec("BEGIN IMMEDIATE");
    m_inWrite = true;
    try {
        body();
        exec("COMMIT");
        m_inWrite = false;
    } catch (...) {
        m_inWrite = false;
        // The indexes followed the writes that are now undone.
        m_valueIndexes.clear();
        for (const auto& [id, build] : m_indexBuilds) {
            build->invalidate();
        }
        if (m_handle != nullptr) {
            sqlite3_exec(m_handle, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        throw;
    }
}

const DbObjectSchema& Db::topLevel(const QString& type) const
{
    requireOpen();
    const DbObjectSchema& schema = dbcodec::schemaOf(m_schemas, type);
    if (schema.isEmbedded()) {
        throw DbSchemaException(QStringLiteral("Embedded objects are not stored by themselves: ") + type);
    }
    return schema;
}

Db::Json Db::storableDoc(const DbObjectSchema& schema, const Json& doc)
{
    if (!doc.is_object()) {
        throw DbSchemaException(QStringLiteral("Object expected for ") + schema.name());
    }
    // Linked objects given whole are stored first; the owner keeps their key.
    Json withKeys = doc;
    for (const DbProperty* link : linkProperties(schema, m_schemas)) {
        const auto it = withKeys.find(link->name.toStdString());
        if (it == withKeys.end() || !it->is_object()) {
            continue;
        }
        const DbObjectSchema& target = dbcodec::schemaOf(m_schemas, link->target);
        const Json linked = *it;
        addOrReplaceDoc(target.name(), linked);
        *it = linked.at(target.primaryKey()->name.toStdString());
    }
    // Lists of links likewise: a whole object is stored (replacing one with its key, or added when
    // its type has no key) and the list keeps its key or hidden row.
    for (const DbProperty* list : linkListProperties(schema, m_schemas)) {
        const auto it = withKeys.find(list->name.toStdString());
        if (it == withKeys.end() || !it->is_array()) {
            continue;
        }
        const DbObjectSchema& target = dbcodec::schemaOf(m_schemas, list->target);
        for (Json& element : *it) {
            if (!element.is_object()) {
                continue;
            }
            const Json linked = element;
            if (target.primaryKey() != nullptr) {
                addOrReplaceDoc(target.name(), linked);
                element = linked.at(target.primaryKey()->name.toStdString());
            } else {
                element = addDoc(target.name(), linked);
            }
        }
    }
    Json canonical = dbcodec::canonical(schema, m_schemas, withKeys, false);
    const auto missing = [&](const DbProperty& link) {
        return DbException(QStringLiteral("Link to a missing object: ") + schema.name() + QLatin1Char('.') + link.name);
    };
    for (const DbProperty* link : linkProperties(schema, m_schemas)) {
        const Json& key = canonical[link->name.toStdString()];
        if (!key.is_null() && !findLinked(dbcodec::schemaOf(m_schemas, link->target), key, false)) {
            throw missing(*link);
        }
    }
    for (const DbProperty* list : linkListProperties(schema, m_schemas)) {
        for (const Json& identity : canonical[list->name.toStdString()]) {
            if (!findLinked(dbcodec::schemaOf(m_schemas, list->target), identity, false)) {
                throw missing(*list);
            }
        }
    }
    return canonical;
}

std::int64_t Db::insertDoc(const DbObjectSchema& schema, const Json& canonicalDoc, bool replace)
{
    const auto columns = columnProperties(schema, m_schemas);
    std::vector<DbValue> values;
    Json stored = canonicalDoc;
    for (const DbProperty* property : columns) {
        values.push_back(columnValue(stored, *property));
    }
    // A link lives in its column only, so that deleting the target can empty it.
    for (const DbProperty* link : linkProperties(schema, m_schemas)) {
        stored[link->name.toStdString()] = nullptr;
    }
    values.emplace_back(QString::fromStdString(stored.dump()));

    const DbProperty* key = schema.primaryKey();
    if (replace && key != nullptr) {
        std::string sql = "UPDATE " + quoted(schema.name()) + " SET ";
        for (const DbProperty* property : columns) {
            sql += quoted(property->name) + " = ?, ";
        }
        sql += "\"doc\" = ? WHERE " + quoted(key->name) + " = ?";
        Statement& update = prepare(sql);
        update.reset();
        update.bindAll(values);
        update.bind(static_cast<int>(values.size() + 1), columnValue(stored, *key));
        update.step();
        update.reset();
        if (sqlite3_changes(m_handle) > 0) {
            Statement& row = prepare("SELECT \"_row\" FROM " + quoted(schema.name()) + " WHERE " + quoted(key->name) + " = ?");
            row.reset();
            row.bind(1, columnValue(stored, *key));
            row.step();
            const std::int64_t updated = row.integer(0);
            row.reset();
            indexWrittenRow(schema, updated, stored);
            return updated;
        }
    }
    std::string sql = "INSERT INTO " + quoted(schema.name()) + " (";
    std::string placeholders;
    for (const DbProperty* property : columns) {
        sql += quoted(property->name) + ", ";
        placeholders += "?, ";
    }
    sql += "\"doc\") VALUES (" + placeholders + "?)";
    Statement& insert = prepare(sql);
    insert.reset();
    insert.bindAll(values);
    try {
        insert.step();
    } catch (const DbDuplicateKeyException&) {
        if (key == nullptr) {
            throw;
        }
        throw DbDuplicateKeyException(QStringLiteral("An object of ") + schema.name() + QStringLiteral(" with key ")
                                      + columnValue(stored, *key).toString() + QStringLiteral(" is already stored"));
    }
    insert.reset();
    const std::int64_t inserted = sqlite3_last_insert_rowid(m_handle);
    indexWrittenRow(schema, inserted, stored);
    return inserted;
}

std::int64_t Db::addDoc(const QString& type, const Json& doc)
{
    requireWrite();
    const DbObjectSchema& schema = topLevel(type);
    return insertDoc(schema, storableDoc(schema, doc), false);
}

void Db::addOrReplaceDoc(const QString& type, const Json& doc)
{
    requireWrite();
    const DbObjectSchema& schema = topLevel(type);
    if (schema.primaryKey() == nullptr) {
        throw DbSchemaException(QStringLiteral("Objects without primary key cannot be replaced: ") + type);
    }
    insertDoc(schema, storableDoc(schema, doc), true);
}

std::optional<Db::Json> Db::findDoc(const QString& type, const DbValue& key)
{
    const DbObjectSchema& schema = topLevel(type);
    const DbProperty* primaryKey = schema.primaryKey();
    if (primaryKey == nullptr) {
        throw DbSchemaException(QStringLiteral("Type has no primary key: ") + type);
    }
    std::vector<Json> rows = queryDocs(type, DbQuery::equals(primaryKey->name, key));
    if (rows.empty()) {
        return std::nullopt;
    }
    return std::move(rows.front());
}

std::string Db::whereClause(const DbObjectSchema& schema, const DbQuery& query, std::vector<DbValue>& binds) const
{
    const auto column = [&](const QString& name) -> const DbProperty& {
        const DbProperty* property = schema.property(name);
        if (property == nullptr) {
            throw DbSchemaException(QStringLiteral("Unknown property in a query: ") + schema.name() + QLatin1Char('.') + name);
        }
        const bool hasColumn = property->primaryKey || property->indexed || dbcodec::isLink(*property, m_schemas);
        if (!hasColumn) {
            throw DbSchemaException(QStringLiteral("Property cannot be queried (not indexed): ") + schema.name()
                                    + QLatin1Char('.') + name);
        }
        return *property;
    };
    const auto checked = [&](const DbProperty& property, const DbValue& value) {
        if (dbcodec::isLink(property, m_schemas)) {
            return dbcodec::checkedValue(*dbcodec::schemaOf(m_schemas, property.target).primaryKey(), value);
        }
        return dbcodec::checkedValue(property, value);
    };
    switch (query.op()) {
    case DbQuery::Op::all:
        return "1";
    case DbQuery::Op::equals: {
        const DbProperty& property = column(query.property());
        if (query.value().isNull()) {
            return quoted(property.name) + " IS NULL";
        }
        binds.push_back(checked(property, query.value()));
        return quoted(property.name) + " = ?";
    }
    case DbQuery::Op::notEquals: {
        const DbProperty& property = column(query.property());
        if (query.value().isNull()) {
            return quoted(property.name) + " IS NOT NULL";
        }
        binds.push_back(checked(property, query.value()));
        return "(" + quoted(property.name) + " IS NULL OR " + quoted(property.name) + " <> ?)";
    }
    case DbQuery::Op::isNull:
        return quoted(column(query.property()).name) + " IS NULL";
    case DbQuery::Op::isNotNull:
        return quoted(column(query.property()).name) + " IS NOT NULL";
    case DbQuery::Op::allOf:
    case DbQuery::Op::anyOf: {
        const bool all = query.op() == DbQuery::Op::allOf;
        if (query.terms().empty()) {
            return all ? "1" : "0";
        }
        std::string sql = "(";
        for (std::size_t i = 0; i < query.terms().size(); ++i) {
            if (i > 0) {
                sql += all ? " AND " : " OR ";
            }
            sql += whereClause(schema, query.terms()[i], binds);
        }
        return sql + ")";
    }
    }
    return "0";
}

std::string Db::filterClause(const DbObjectSchema& schema, const DbQuery& query, std::vector<DbValue>& binds)
{
    std::string where = whereClause(schema, query, binds);
    const auto limit = static_cast<std::size_t>(sqlite3_limit(m_handle, SQLITE_LIMIT_VARIABLE_NUMBER, -1));
    if (binds.size() <= limit) {
        return where;
    }
    binds.clear();
    if (query.op() != DbQuery::Op::anyOf) {
        throw DbException(QStringLiteral("A query of ") + schema.name()
                          + QStringLiteral(" compares more values than one statement takes"));
    }
    // A long disjunction (the rows of many pairs, say) is run in parts that each bind few enough
    // values; the ids of the matching rows meet in a temporary table, kept in memory.
    exec("CREATE TEMP TABLE IF NOT EXISTS \"_db_rows\" (\"row\" INTEGER PRIMARY KEY)");
    exec("DELETE FROM temp.\"_db_rows\"");
    const std::vector<DbQuery>& terms = query.terms();
    std::size_t next = 0;
    while (next < terms.size()) {
        std::string part;
        std::vector<DbValue> partBinds;
        for (; next < terms.size(); ++next) {
            std::vector<DbValue> termBinds;
            const std::string term = whereClause(schema, terms[next], termBinds);
            if (termBinds.size() > limit) {
                throw DbException(QStringLiteral("A query of ") + schema.name()
                                  + QStringLiteral(" compares more values than one statement takes"));
            }
            if (!part.empty() && partBinds.size() + termBinds.size() > limit) {
                break;
            }
            part += (part.empty() ? "" : " OR ") + term;
            partBinds.insert(partBinds.end(), termBinds.begin(), termBinds.end());
        }
        Statement& gather = prepare("INSERT OR IGNORE INTO temp.\"_db_rows\" SELECT \"_row\" FROM " + quoted(schema.name())
                                    + " WHERE " + part);
        gather.reset();
        gather.bindAll(partBinds);
        gather.step();
        gather.reset();
    }
    return "\"_row\" IN (SELECT \"row\" FROM temp.\"_db_rows\")";
}

std::string Db::orderClause(const DbObjectSchema& schema, const DbQuery& query) const
{
    if (!query.sortProperty()) {
        return " ORDER BY \"_row\"";
    }
    std::vector<DbValue> unused;
    // Validates the sort property like a filter would.
    whereClause(schema, DbQuery::isNull(*query.sortProperty()), unused);
    return " ORDER BY " + quoted(*query.sortProperty()) + (query.sortAscending() ? " ASC" : " DESC") + ", \"_row\"";
}

std::vector<Db::Json> Db::queryDocs(const QString& type, const DbQuery& query)
{
    const DbObjectSchema& schema = topLevel(type);
    std::vector<DbValue> binds;
    const std::string where = filterClause(schema, query, binds);
    return selectDocs(schema, where + orderClause(schema, query), binds);
}

std::vector<Db::Json> Db::queryDocsAfter(
    const QString& type, const DbQuery& query, std::int64_t& position, int limit)
{
    const DbObjectSchema& schema = topLevel(type);
    if (query.sortProperty()) {
        throw DbSchemaException(QStringLiteral("A slice is read in stored order only: ") + type);
    }
    std::vector<DbValue> binds;
    const std::string where = "(" + filterClause(schema, query, binds) + ") AND \"_row\" > ?";
    binds.emplace_back(position);
    Statement& last = prepare("SELECT max(\"_row\") FROM (SELECT \"_row\" FROM " + quoted(type) + " WHERE "
        + where + " ORDER BY \"_row\" LIMIT " + std::to_string(limit) + ")");
    last.reset();
    last.bindAll(binds);
    last.step();
    const DbValue end = last.value(0);
    last.reset();
    if (end.isNull()) {
        return {};
    }
    binds.push_back(end);
    std::vector<Json> docs = selectDocs(schema, where + " AND \"_row\" <= ? ORDER BY \"_row\"", binds);
    position = end.toJson().get<std::int64_t>();
    return docs;
}

std::vector<Db::Json> Db::findDocsBy(const QString& type, const QString& property, const DbValue& value)
{
    const DbObjectSchema& schema = topLevel(type);
    const QStringList path = property.split(QLatin1Char('.'));
    const auto unknown = [&] {
        return DbSchemaException(
            QStringLiteral("Unknown property in a query: ") + type + QLatin1Char('.') + property);
    };
    const DbProperty* declared = schema.property(path.first());
    if (declared == nullptr || path.size() > 2) {
        throw unknown();
    }
    if (path.size() == 2) {
        // A property of an embedded object: the object is stored inside the document.
        if (declared->type != DbValueType::object || declared->list
            || dbcodec::linksTopLevel(*declared, m_schemas)) {
            throw unknown();
        }
        declared = dbcodec::schemaOf(m_schemas, declared->target).property(path.last());
        if (declared == nullptr) {
            throw unknown();
        }
    } else if (declared->primaryKey || declared->indexed || dbcodec::linksTopLevel(*declared, m_schemas)) {
        return queryDocs(type, DbQuery::equals(property, value));
    }
    if (!hasValueIndex(*declared)) {
        throw DbSchemaException(QStringLiteral("Property cannot be queried (not a scalar): ") + type
            + QLatin1Char('.') + property);
    }
    const DbValue checked = dbcodec::checkedValue(*declared, value);
    const std::optional<std::string> key = indexKey(checked.toJson());
    if (!key) {
        throw DbSchemaException(
            QStringLiteral("A null value cannot be looked up: ") + type + QLatin1Char('.') + property);
    }
    const std::set<std::int64_t>& found = valueIndex(schema, property).rowsOf(*key);
    // Copied: the documents are read by further statements.
    const std::vector<std::int64_t> rows(found.begin(), found.end());
    std::vector<Json> docs;
    for (const std::int64_t row : rows) {
        for (Json& doc : selectDocs(schema, "\"_row\" = ?", { DbValue(row) })) {
            docs.push_back(std::move(doc));
        }
    }
    return docs;
}

DbValueIndex& Db::valueIndex(const DbObjectSchema& schema, const QString& path)
{
    const std::pair<QString, QString> id { schema.name(), path };
    if (const auto built = m_valueIndexes.find(id); built != m_valueIndexes.end()) {
        return *built->second;
    }
    if (const auto building = m_indexBuilds.find(id); building != m_indexBuilds.end()) {
        // Wanted now: read here, and the background read goes unused.
        building->second->cancel();
        m_indexBuilds.erase(building);
    }
    auto index = std::make_unique<DbValueIndex>();
    const int rc = index->fill(m_handle, schema.name(), pathOf(path));
    if (rc != SQLITE_OK) {
        fail(m_handle, rc, QStringLiteral("Reading an index failed"));
    }
    return *m_valueIndexes.emplace(id, std::move(index)).first->second;
}

void Db::indexWrittenRow(const DbObjectSchema& schema, std::int64_t row, const Json& storedDoc)
{
    for (auto it = m_valueIndexes.lower_bound({ schema.name(), QString() });
         it != m_valueIndexes.end() && it->first.first == schema.name(); ++it) {
        it->second->put(row, indexKey(valueAt(storedDoc, pathOf(it->first.second))));
    }
    for (auto it = m_indexBuilds.lower_bound({ schema.name(), QString() });
         it != m_indexBuilds.end() && it->first.first == schema.name(); ++it) {
        it->second->note(row, indexKey(valueAt(storedDoc, it->second->path())));
    }
}

void Db::unindexRows(const DbObjectSchema& schema, const std::vector<std::int64_t>& rows)
{
    for (auto it = m_valueIndexes.lower_bound({ schema.name(), QString() });
         it != m_valueIndexes.end() && it->first.first == schema.name(); ++it) {
        for (const std::int64_t row : rows) {
            it->second->remove(row);
        }
    }
    for (auto it = m_indexBuilds.lower_bound({ schema.name(), QString() });
         it != m_indexBuilds.end() && it->first.first == schema.name(); ++it) {
        for (const std::int64_t row : rows) {
            it->second->note(row, std::nullopt);
        }
    }
}

std::optional<Db::Json> Db::findLinked(const DbObjectSchema& target, const Json& identity, bool resolve)
{
    if (identity.is_null()) {
        return std::nullopt;
    }
    if (target.primaryKey() != nullptr) {
        if (resolve) {
            return findDoc(target.name(), DbValue::fromJson(identity));
        }
        if (countDocs(target.name(), DbQuery::equals(target.primaryKey()->name, DbValue::fromJson(identity))) == 0) {
            return std::nullopt;
        }
        return Json();
    }
    if (!identity.is_number_integer()) {
        return std::nullopt;
    }
    if (resolve) {
        std::vector<Json> rows = selectDocs(target, "\"_row\" = ?", {DbValue(identity.get<std::int64_t>())});
        return rows.empty() ? std::nullopt : std::optional<Json>(std::move(rows.front()));
    }
    Statement& statement = prepare("SELECT count(*) FROM " + quoted(target.name()) + " WHERE \"_row\" = ?");
    statement.reset();
    statement.bind(1, DbValue(identity.get<std::int64_t>()));
    statement.step();
    const bool found = statement.integer(0) > 0;
    statement.reset();
    return found ? std::optional<Json>(Json()) : std::nullopt;
}

std::vector<Db::Json> Db::selectDocs(const DbObjectSchema& schema, const std::string& whereAndOrder,
                                     const std::vector<DbValue>& binds)
{
    const std::string sql = "SELECT " + selectColumns(schema, m_schemas) + " FROM " + quoted(schema.name()) + " WHERE "
        + whereAndOrder;
    const auto links = linkProperties(schema, m_schemas);
    const auto lists = linkListProperties(schema, m_schemas);

    // Rows are collected before links are resolved, since resolving may reuse this statement.
    std::vector<std::pair<std::string, std::vector<DbValue>>> rows;
    Statement& statement = prepare(sql);
    statement.reset();
    statement.bindAll(binds);
    while (statement.step()) {
        std::vector<DbValue> keys;
        for (std::size_t i = 0; i < links.size(); ++i) {
            keys.push_back(statement.value(static_cast<int>(i + 1)));
        }
        rows.emplace_back(statement.text(0), std::move(keys));
    }
    statement.reset();

    // Links that lead round in a circle are cut off rather than followed forever.
    struct DepthGuard {
        int& depth;
        explicit DepthGuard(int& d) : depth(d) { ++depth; }
        ~DepthGuard() { --depth; }
    } guard(m_linkDepth);
    const bool resolveLinks = m_linkDepth <= kMaxLinkDepth;

    std::vector<Json> result;
    result.reserve(rows.size());
    for (auto& [text, keys] : rows) {
        Json doc = Json::parse(text);
        for (std::size_t i = 0; i < links.size(); ++i) {
            Json linked = nullptr;
            if (resolveLinks && !keys[i].isNull()) {
                const auto found = findDoc(links[i]->target, keys[i]);
                if (found) {
                    linked = *found;
                }
            }
            doc[links[i]->name.toStdString()] = std::move(linked);
        }
        // A list shows the objects it links that are still stored, in its order.
        for (const DbProperty* list : lists) {
            Json& elements = doc[list->name.toStdString()];
            Json resolved = Json::array();
            if (resolveLinks && elements.is_array()) {
                const DbObjectSchema& target = dbcodec::schemaOf(m_schemas, list->target);
                for (const Json& identity : elements) {
                    if (auto found = findLinked(target, identity, true)) {
                        resolved.push_back(std::move(*found));
                    }
                }
            }
            elements = std::move(resolved);
        }
        result.push_back(std::move(doc));
    }
    return result;
}

std::size_t Db::countDocs(const QString& type, const DbQuery& query)
{
    const DbObjectSchema& schema = topLevel(type);
    std::vector<DbValue> binds;
    Statement& statement = prepare("SELECT count(*) FROM " + quoted(type) + " WHERE " + filterClause(schema, query, binds));
    statement.reset();
    statement.bindAll(binds);
    statement.step();
    const auto count = static_cast<std::size_t>(statement.integer(0));
    statement.reset();
    return count;
}

bool Db::deleteDocByKey(const QString& type, const DbValue& key)
{
    const DbObjectSchema& schema = topLevel(type);
    if (schema.primaryKey() == nullptr) {
        throw DbSchemaException(QStringLiteral("Type has no primary key: ") + type);
    }
    return deleteDocsWhere(type, DbQuery::equals(schema.primaryKey()->name, key)) > 0;
}

std::size_t Db::deleteDocsWhere(const QString& type, const DbQuery& query)
{
    requireWrite();
    const DbObjectSchema& schema = topLevel(type);
    std::vector<DbValue> binds;
    const std::string where = filterClause(schema, query, binds);
    const auto indexes = m_valueIndexes.lower_bound({type, QString()});
    const auto builds = m_indexBuilds.lower_bound({ type, QString() });
    if ((indexes != m_valueIndexes.end() && indexes->first.first == type)
        || (builds != m_indexBuilds.end() && builds->first.first == type)) {
        // The rows that go leave the type's indexes first.
        std::vector<std::int64_t> rows;
        Statement& going = prepare("SELECT \"_row\" FROM " + quoted(type) + " WHERE " + where);
        going.reset();
        going.bindAll(binds);
        while (going.step()) {
            rows.push_back(going.integer(0));
        }
        going.reset();
        unindexRows(schema, rows);
    }
    Statement& statement = prepare("DELETE FROM " + quoted(type) + " WHERE " + where);
    statement.reset();
    statement.bindAll(binds);
    statement.step();
    statement.reset();
    const auto deleted = static_cast<std::size_t>(sqlite3_changes(m_handle));
    if (deleted > 0) {
        nullDanglingLinks(type);
    }
    return deleted;
}

void Db::nullDanglingLinks(const QString& targetType)
{
    dropDanglingListElements(targetType);
    const DbObjectSchema& target = dbcodec::schemaOf(m_schemas, targetType);
    if (target.primaryKey() == nullptr) {
        return;
    }
    for (const auto& [name, schema] : m_schemas) {
        if (schema->isEmbedded()) {
            continue;
        }
        for (const DbProperty* link : linkProperties(*schema, m_schemas)) {
            if (link->target != targetType) {
                continue;
            }
            exec("UPDATE " + quoted(name) + " SET " + quoted(link->name) + " = NULL WHERE " + quoted(link->name)
                 + " IS NOT NULL AND " + quoted(link->name) + " NOT IN (SELECT " + quoted(target.primaryKey()->name)
                 + " FROM " + quoted(targetType) + ")");
        }
    }
}

void Db::dropDanglingListElements(const QString& targetType)
{
    const DbObjectSchema& target = dbcodec::schemaOf(m_schemas, targetType);
    std::optional<std::set<std::string>> stored;
    for (const auto& [name, schema] : m_schemas) {
        if (schema->isEmbedded()) {
            continue;
        }
        for (const DbProperty* list : linkListProperties(*schema, m_schemas)) {
            if (list->target != targetType) {
                continue;
            }
            if (!stored) {
                // The identities still stored: keys, or hidden rows for a type without key.
                stored.emplace();
                const std::string column = target.primaryKey() != nullptr ? quoted(target.primaryKey()->name) : "\"_row\"";
                Statement& identities = prepare("SELECT " + column + " FROM " + quoted(targetType));
                identities.reset();
                while (identities.step()) {
                    stored->insert(identities.value(0).toJson().dump());
                }
                identities.reset();
            }
            std::vector<std::pair<std::int64_t, Json>> changed;
            Statement& owners = prepare("SELECT \"_row\", \"doc\" FROM " + quoted(name));
            owners.reset();
            while (owners.step()) {
                Json doc = Json::parse(owners.text(1));
                Json& elements = doc[list->name.toStdString()];
                Json kept = Json::array();
                for (const Json& identity : elements) {
                    if (stored->count(identity.dump()) != 0) {
                        kept.push_back(identity);
                    }
                }
                if (kept.size() != elements.size()) {
                    elements = std::move(kept);
                    changed.emplace_back(owners.integer(0), std::move(doc));
                }
            }
            owners.reset();
            for (const auto& [row, doc] : changed) {
                Statement& update = prepare("UPDATE " + quoted(name) + " SET \"doc\" = ? WHERE \"_row\" = ?");
                update.reset();
                update.bindAll({QString::fromStdString(doc.dump()), DbValue(row)});
                update.step();
                update.reset();
            }
        }
    }
}

} // namespace sonorell
