/*
 * Keeps the layout of the database inside the database itself: the _db_schema table holds each
 * declared type as JSON with its position, and SQLite's user_version holds the layout version. A
 * new database gets both, and a table per type that is not embedded, in one write. For an existing
 * one, the declarations are read back into a map, which is compared with the declared types and
 * used to find those that still need a table. Creating a table looks link targets up in m_schemas,
 * so that map must be filled first.
 */
#include "common/persistence/db.h"

#include "common/persistence/db_codec.h"
#include "common/persistence/db_sql.h"
#include "common/persistence/db_statement.h"

namespace sonorell {

namespace {

using dbsql::columnProperties;
using dbsql::quoted;

// Timestamps take the default, TEXT, because they are stored as normalised text whose order is
// time order. Objects never get this far: createTable replaces their type with that of the linked
// key.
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

} // namespace

bool Db::hasCatalog()
{
    Statement& statement
        = prepare("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = '_db_schema'");
    // The reset before clears whatever an earlier use left behind; the one after ends the read,
    // since a SELECT left unfinished keeps its read transaction open.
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
    // The rows are copied out and the statement reset before parsing, so an unreadable declaration
    // cannot throw while the read is still open.
    statement.reset();
    for (const std::string& declaration : declarations) {
        try {
            auto schema
                = std::make_shared<const DbObjectSchema>(DbObjectSchema::fromJson(Json::parse(declaration)));
            stored.emplace(schema->name(), schema);
        } catch (const Json::exception&) {
            throw DbSchemaException(QStringLiteral("Unreadable stored declaration"));
        }
    }
    return stored;
}

bool Db::schemaMatchesStored(const SchemaMap& stored) const
{
    // Only types known to both sides are compared. With A and B declared and A and C stored, A
    // alone decides; B is left to createMissingTables.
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
        // UNIQUE already makes SQLite build an index for the key, so only the other columns need
        // one of their own.
        if (property->primaryKey) {
            sql += " NOT NULL UNIQUE";
        } else {
            indexes.push_back("CREATE INDEX " + quoted(schema.name() + QStringLiteral("__") + property->name)
                + " ON " + quoted(schema.name()) + " (" + quoted(property->name) + ")");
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
    Statement& statement = prepare(
        "INSERT OR REPLACE INTO \"_db_schema\" (\"type\", \"position\", \"declaration\") VALUES (?, ?, ?)");
    statement.reset();
    statement.bindAll({ schema.name(), position, QString::fromStdString(schema.toJson().dump()) });
    statement.step();
    statement.reset();
}

void Db::createFresh()
{
    write([&] {
        exec("CREATE TABLE \"_db_schema\" (\"type\" TEXT PRIMARY KEY, \"position\" INTEGER NOT NULL, "
             "\"declaration\" TEXT NOT NULL)");
        int position = 0;
        for (const DbSchemaRef& schema : m_config.schemas) {
            writeCatalog(*schema, position++);
            // Embedded types are recorded in the catalog but get no table, as their values live
            // inside the owning object's document.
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
        // New types continue the numbering from zero: with three stored types, two missing ones
        // get positions 3 and 4.
        int position = static_cast<int>(stored.size());
        for (const DbSchemaRef& schema : missing) {
            writeCatalog(*schema, position++);
            if (!schema->isEmbedded()) {
                createTable(*schema);
            }
        }
    });
}

} // namespace sonorell
