/*
 * Stores JSON objects in SQLite, one table for each top-level type, with a hidden "_row" number,
 * columns for some properties and the rest in a "doc" text. Writes pass through storableDoc, which
 * stores linked objects and checks links, to insertDoc; reads pass through filterClause to
 * selectDocs, which puts linked objects back. Adding, replacing and deleting work only inside
 * write(). Prepared statements are shared, so they are reset before and after use, and the value
 * indexes kept in memory must follow every changed row.
 */
#include "common/persistence/db.h"

#include "common/persistence/db_checkpoint.h"
#include "common/persistence/db_codec.h"
#include "common/persistence/db_index.h"
#include "common/persistence/db_sql.h"
#include "common/persistence/db_statement.h"

#include <algorithm>
#include <set>

#include <sqlcipher/sqlite3.h>

namespace sonorell {

namespace {

using Json = nlohmann::ordered_json;

using dbsql::columnProperties;
using dbsql::linkListProperties;
using dbsql::linkProperties;
using dbsql::quoted;
using dbsql::selectColumns;

} // namespace

namespace {

// The value at the path in a canonical document; null when a step is missing.
Json valueAt(const Json& doc, const std::vector<std::string>& path)
{
    // Walks by pointer, so that only the final value is copied. In {"a":{"b":5}} the path a, b
    // gives 5; in {"a":null} it gives null, as a null is no object to step into.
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
    // findDocsBy refuses whatever this excludes, unless the property has a column to search.
    return !property.list
        && (property.type == DbValueType::integer || property.type == DbValueType::text
            || property.type == DbValueType::boolean);
}

// The key is the value's JSON text, so the number 5 (5) and the text "5" (with its quotes) stay
// apart. Nulls, objects and arrays give no key, and a row without a key is not found through the
// index.
std::optional<std::string> indexKey(const Json& value)
{
    if (value.is_null() || value.is_object() || value.is_array()) {
        return std::nullopt;
    }
    return value.dump();
}

} // namespace

namespace {

// The column value of a property in a canonical document (links hold their key there).
DbValue columnValue(const Json& doc, const DbProperty& property)
{
    // at() throws when the name is missing, so the document must already have every column
    // property, as dbcodec::canonical's result is expected to.
    return DbValue::fromJson(doc.at(property.name.toStdString()));
}

} // namespace

Db::~Db()
{
    close();
    m_config.key.fill('\0');
}

// May be called again on a closed database, as the destructor does after an explicit close. The
// order matters: whatever uses the connection goes before the connection itself.
void Db::close()
{
    if (m_handle == nullptr) {
        return;
    }
    // sqlite3_close refuses a connection that still has prepared statements, so the kept ones go
    // first.
    m_statements.clear();
    m_valueIndexes.clear();
    for (const auto& [id, build] : m_indexBuilds) {
        build->cancel();
    }
    m_indexBuilds.clear();
    // Its connection goes first, so that closing this one, the last, carries the log over.
    m_checkpointer.reset();
    sqlite3_close(m_handle);
    m_handle = nullptr;
    m_inWrite = false;
}

void Db::requireOpen() const
{
    if (m_handle == nullptr) {
        throw DbException(QStringLiteral("The database is closed"));
    }
}

// The functions that change rows start with this check, so that a change is always part of a
// transaction that write() can undo.
void Db::requireWrite() const
{
    requireOpen();
    if (!m_inWrite) {
        throw DbException(QStringLiteral("Changes need a write transaction"));
    }
}

// Runs the body as one transaction: all of its changes are kept, or none if it or the commit
// throws, and the exception goes on to the caller. Calls cannot be nested.
void Db::write(const std::function<void()>& body)
{
    requireOpen();
    if (m_inWrite) {
        throw DbException(QStringLiteral("A write transaction is already running"));
    }
    // IMMEDIATE takes the write lock now instead of at the first change, so a lock held by another
    // connection shows before the body has run. The flag is set afterwards, so a failure here
    // leaves it false.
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
            // A build in progress may have noted rows of this transaction, which will no longer be
            // true after the rollback.
            build->invalidate();
        }
        // The body may have closed the database, and then there is no connection left to roll
        // back.
        if (m_handle != nullptr) {
            // The result is ignored: after some errors SQLite has already rolled back by itself,
            // and the caller should get the first exception.
            sqlite3_exec(m_handle, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        throw;
    }
}

void Db::startCheckpointer()
{
    // In write-ahead-log mode a commit that does not wait for the disk stays atomic and
    // consistent; the waiting happens at the checkpoint, which runs on the checkpointer's thread.
    exec("PRAGMA synchronous=NORMAL");
    // Made before the hook is set, since walCommitted uses it without a check.
    m_checkpointer = std::make_unique<DbCheckpointer>(m_path, m_config.key);
    // Replaces the automatic checkpoint after a commit, which would run here.
    sqlite3_wal_hook(m_handle, &Db::walCommitted, this);
}

// SQLite calls this on the committing thread with the pointer given to sqlite3_wal_hook, so the
// object must keep its address while open. It only asks for a checkpoint. Any result but SQLITE_OK
// would be reported as an error of a commit that has already happened.
int Db::walCommitted(void* self, sqlite3*, const char*, int)
{
    static_cast<Db*>(self)->m_checkpointer->request();
    return SQLITE_OK;
}

// Waits for the checkpointer, since commits alone do not wait for the disk. Without a checkpointer
// it returns at once.
void Db::syncToDisk()
{
    requireOpen();
    if (m_checkpointer) {
        m_checkpointer->waitUntilDone();
    }
}

// Includes the check that the database is open, so callers such as findDoc need none of their own.
const DbObjectSchema& Db::topLevel(const QString& type) const
{
    requireOpen();
    const DbObjectSchema& schema = dbcodec::schemaOf(m_schemas, type);
    if (schema.isEmbedded()) {
        throw DbSchemaException(QStringLiteral("Embedded objects are not stored by themselves: ") + type);
    }
    return schema;
}

// Turns a caller's document into the form insertDoc takes. Linked objects given whole are stored
// and replaced by their identity, then the document is made canonical, then each link is checked
// to have a target. Since addOrReplaceDoc and addDoc come back here, the innermost objects are
// stored first. If a later check throws, the linked objects already stored disappear when write()
// rolls back.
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
        // A copy, because *it is then overwritten with a value from inside this same object:
        // {"id":"a","name":"x"} becomes "a".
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
            // Anything but an object is taken to be an identity already and is checked further
            // down.
            if (!element.is_object()) {
                continue;
            }
            const Json linked = element;
            if (target.primaryKey() != nullptr) {
                addOrReplaceDoc(target.name(), linked);
                element = linked.at(target.primaryKey()->name.toStdString());
            } else {
                // Without a key there is nothing to match, so storing the same object again adds
                // another row.
                element = addDoc(target.name(), linked);
            }
        }
    }
    Json canonical = dbcodec::canonical(schema, m_schemas, withKeys, false);
    const auto missing = [&](const DbProperty& link) {
        return DbException(
            QStringLiteral("Link to a missing object: ") + schema.name() + QLatin1Char('.') + link.name);
    };
    // Checked only now, when objects given whole have been stored and count as present. The false
    // argument asks whether the target exists without reading it.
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

// Writes one canonical document and returns its hidden row. With replace it tries an UPDATE by key
// and inserts only if that matched nothing; an existing object thus keeps its "_row", and with it
// its place in the order that queryDocsAfter and keysAfter walk.
std::int64_t Db::insertDoc(const DbObjectSchema& schema, const Json& canonicalDoc, bool replace)
{
    const auto columns = columnProperties(schema, m_schemas);
    std::vector<DbValue> values;
    Json stored = canonicalDoc;
    for (const DbProperty* property : columns) {
        // The values follow the order of the columns, with the document text last; both statements
        // below list their parameters in that order.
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
        // The key comes after the values: with three columns and the document there are four
        // values, so it is parameter 5.
        update.bind(static_cast<int>(values.size() + 1), columnValue(stored, *key));
        update.step();
        update.reset();
        // SQLite counts a matched row even if no value differs, so zero means that the key is not
        // stored yet.
        if (sqlite3_changes(m_handle) > 0) {
            // The UPDATE does not tell which row it changed, and the value indexes are kept by
            // row.
            Statement& row = prepare(
                "SELECT \"_row\" FROM " + quoted(schema.name()) + " WHERE " + quoted(key->name) + " = ?");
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
        // A type without key has no key to name in a better message, so its exception passes
        // unchanged.
        if (key == nullptr) {
            throw;
        }
        throw DbDuplicateKeyException(QStringLiteral("An object of ") + schema.name()
            + QStringLiteral(" with key ") + columnValue(stored, *key).toString()
            + QStringLiteral(" is already stored"));
    }
    insert.reset();
    // Read before any other insert on this connection, which would change it.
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
    // Checked before storableDoc, so that no linked object is stored for a call that must fail.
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
    // The result has its links resolved, since selectDocs does that for each document; for those
    // links it calls findDoc in turn.
    std::vector<Json> rows = queryDocs(type, DbQuery::equals(primaryKey->name, key));
    if (rows.empty()) {
        return std::nullopt;
    }
    return std::move(rows.front());
}

// Gives the WHERE text for a query and fills binds to match it. If the values exceed what one
// statement can bind, an anyOf query is replaced by a lookup in a temporary table and binds ends
// up empty. That table is shared, so the returned text holds only until the next call that fills
// it.
std::string Db::filterClause(const DbObjectSchema& schema, const DbQuery& query, std::vector<DbValue>& binds)
{
    std::string where = dbsql::whereClause(schema, m_schemas, query, binds);
    // The value -1 reads the limit without changing it.
    const auto limit = static_cast<std::size_t>(sqlite3_limit(m_handle, SQLITE_LIMIT_VARIABLE_NUMBER, -1));
    if (binds.size() <= limit) {
        return where;
    }
    // These belong to the text that is not used; the text returned at the end has no parameters.
    binds.clear();
    if (query.op() != DbQuery::Op::anyOf) {
        throw DbException(QStringLiteral("A query of ") + schema.name()
            + QStringLiteral(" compares more values than one statement takes"));
    }
    // A long disjunction (the rows of many pairs, say) is run in parts that each bind few enough
    // values; the ids of the matching rows meet in a temporary table, kept in memory.
    exec("CREATE TEMP TABLE IF NOT EXISTS \"_db_rows\" (\"row\" INTEGER PRIMARY KEY)");
    // The table stays for the life of the connection, so the rows of an earlier query must go.
    exec("DELETE FROM temp.\"_db_rows\"");
    const std::vector<DbQuery>& terms = query.terms();
    std::size_t next = 0;
    while (next < terms.size()) {
        std::string part;
        std::vector<DbValue> partBinds;
        for (; next < terms.size(); ++next) {
            std::vector<DbValue> termBinds;
            const std::string term = dbsql::whereClause(schema, m_schemas, terms[next], termBinds);
            // A single term is never split, so one that is too large by itself cannot be run.
            if (termBinds.size() > limit) {
                throw DbException(QStringLiteral("A query of ") + schema.name()
                    + QStringLiteral(" compares more values than one statement takes"));
            }
            // Leaves next where it is, so the term opens the following part. With a limit of 10
            // and terms of 4 values each, two terms (8) make a part and the third would reach 12.
            // The test for an empty part makes sure each part takes at least one term.
            if (!part.empty() && partBinds.size() + termBinds.size() > limit) {
                break;
            }
            part += (part.empty() ? "" : " OR ") + term;
            partBinds.insert(partBinds.end(), termBinds.begin(), termBinds.end());
        }
        // IGNORE is needed because a row may match terms in several parts, while "row" is a
        // primary key.
        Statement& gather = prepare("INSERT OR IGNORE INTO temp.\"_db_rows\" SELECT \"_row\" FROM "
            + quoted(schema.name()) + " WHERE " + part);
        gather.reset();
        gather.bindAll(partBinds);
        gather.step();
        gather.reset();
    }
    return "\"_row\" IN (SELECT \"row\" FROM temp.\"_db_rows\")";
}

std::vector<Db::Json> Db::queryDocs(const QString& type, const DbQuery& query)
{
    const DbObjectSchema& schema = topLevel(type);
    std::vector<DbValue> binds;
    const std::string where = filterClause(schema, query, binds);
    return selectDocs(schema, where + dbsql::orderClause(schema, m_schemas, query), binds);
}

// Reads the next slice of at most limit matching documents after position and moves position to
// the last one. With matches in rows 12, 15 and 20, position 10 and limit 2, it returns rows 12
// and 15 and leaves position at 15. An empty result means that no match is left.
std::vector<Db::Json> Db::queryDocsAfter(
    const QString& type, const DbQuery& query, std::int64_t& position, int limit)
{
    const DbObjectSchema& schema = topLevel(type);
    if (query.sortProperty()) {
        throw DbSchemaException(QStringLiteral("A slice is read in stored order only: ") + type);
    }
    std::vector<DbValue> binds;
    const std::string where = "(" + filterClause(schema, query, binds) + ") AND \"_row\" > ?";
    // Parameters are bound by place: the filter's values, then the position, then the end of the
    // slice.
    binds.emplace_back(position);
    // The end is found first because selectDocs returns documents without their row numbers, from
    // which the new position could not be told.
    Statement& last = prepare("SELECT max(\"_row\") FROM (SELECT \"_row\" FROM " + quoted(type) + " WHERE "
        + where + " ORDER BY \"_row\" LIMIT " + std::to_string(limit) + ")");
    last.reset();
    last.bindAll(binds);
    last.step();
    const DbValue end = last.value(0);
    last.reset();
    // max() over no rows is null: nothing matches after position, which stays as it was.
    if (end.isNull()) {
        return {};
    }
    binds.push_back(end);
    std::vector<Json> docs = selectDocs(schema, where + " AND \"_row\" <= ? ORDER BY \"_row\"", binds);
    // Set only after the documents have been read, so a failed read can be repeated from the same
    // place.
    position = end.toJson().get<std::int64_t>();
    return docs;
}

// Walks the next rows and returns each one's key with whether it matches the query. The limit
// counts rows walked, not matches, so a slice may hold no match at all and still not be the last;
// only an empty result marks the end.
std::vector<DbKeyMatch> Db::keysAfter(
    const QString& type, const DbQuery& query, std::int64_t& position, int limit)
{
    const DbObjectSchema& schema = topLevel(type);
    const DbProperty* key = schema.primaryKey();
    if (key == nullptr) {
        throw DbSchemaException(QStringLiteral("Type has no primary key: ") + type);
    }
    if (query.sortProperty()) {
        throw DbSchemaException(QStringLiteral("A slice is read in stored order only: ") + type);
    }
    // The query is a column of the result, not the filter: the rows are walked by their hidden
    // row alone, so that no plan over the query's indexes reads the whole table for each part.
    std::vector<DbValue> binds;
    const std::string matches = filterClause(schema, query, binds);
    // The filter stands in the column list, ahead of the WHERE, so its values come before the
    // position.
    binds.emplace_back(position);
    Statement& statement = prepare("SELECT \"_row\", " + quoted(key->name) + ", (" + matches + ") FROM "
        + quoted(type) + " WHERE \"_row\" > ? ORDER BY \"_row\" LIMIT " + std::to_string(limit));
    statement.reset();
    statement.bindAll(binds);
    std::vector<DbKeyMatch> keys;
    while (statement.step()) {
        // Moves on with rows that do not match too, so the next call does not walk them again.
        position = statement.integer(0);
        keys.push_back({ statement.value(1), statement.integer(2) != 0 });
    }
    statement.reset();
    return keys;
}

// Finds documents by one property, which may lie in an embedded object ("a.b", at most two steps).
// Keys, indexed properties and links have a column and go through queryDocs; other integers, texts
// and booleans use an index in memory that is built on first use.
std::vector<Db::Json> Db::findDocsBy(const QString& type, const QString& property, const DbValue& value)
{
    const DbObjectSchema& schema = topLevel(type);
    const QStringList path = property.split(QLatin1Char('.'));
    const auto unknown = [&] {
        return DbSchemaException(
            QStringLiteral("Unknown property in a query: ") + type + QLatin1Char('.') + property);
    };
    const DbProperty* declared = schema.property(path.first());
    // The first step must be declared on the type itself; a deeper path such as "a.b.c" is
    // refused.
    if (declared == nullptr || path.size() > 2) {
        throw unknown();
    }
    if (path.size() == 2) {
        // A property of an embedded object: the object is stored inside the document.
        if (declared->type != DbValueType::object || declared->list
            || dbcodec::linksTopLevel(*declared, m_schemas)) {
            // A linked object or a list is not stored inside this document, or not as a single
            // value, so there is no one value to look up.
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
    // The value is brought to the declared type first, because the index compares JSON texts and
    // must get the same text that the stored value gave.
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
    // The set is ordered, so documents come in the order of their hidden rows.
    for (const std::int64_t row : rows) {
        for (Json& doc : selectDocs(schema, "\"_row\" = ?", { DbValue(row) })) {
            docs.push_back(std::move(doc));
        }
    }
    return docs;
}

// Returns the index for a type and path, building it by a read of the table if there is none. Once
// built it is kept up to date by indexWrittenRow and unindexRows, until a failed write or close()
// drops it.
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
    const int rc = index->fill(m_handle, schema.name(), DbValueIndex::pathOf(path));
    // The index is kept only after a complete read, so a failure leaves no partial one behind and
    // the next call tries again.
    if (rc != SQLITE_OK) {
        throwDbError(m_handle, rc, QStringLiteral("Reading an index failed"));
    }
    return *m_valueIndexes.emplace(id, std::move(index)).first->second;
}

// Must be called after each insert or update with the document as stored, or findDocsBy would
// answer from old values. A null or missing value passes no key.
void Db::indexWrittenRow(const DbObjectSchema& schema, std::int64_t row, const Json& storedDoc)
{
    // The map is ordered by type and then path, so a type's indexes lie side by side: start at the
    // empty path and stop at the next type.
    for (auto it = m_valueIndexes.lower_bound({ schema.name(), QString() });
         it != m_valueIndexes.end() && it->first.first == schema.name(); ++it) {
        it->second->put(row, indexKey(valueAt(storedDoc, DbValueIndex::pathOf(it->first.second))));
    }
    for (auto it = m_indexBuilds.lower_bound({ schema.name(), QString() });
         it != m_indexBuilds.end() && it->first.first == schema.name(); ++it) {
        // A build under way may have read the table before this write, so it is told of the row's
        // new value as well.
        it->second->note(row, indexKey(valueAt(storedDoc, it->second->path())));
    }
}

// The counterpart of indexWrittenRow for rows about to be deleted.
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
            // No key tells the build that the row has gone, whatever its own read finds.
            it->second->note(row, std::nullopt);
        }
    }
}

// Looks up a link's target by its identity: the primary key, or the hidden row for a type without
// key. With resolve it returns the document; without, an empty Json that only says the target
// exists, which spares reading it and all it links to.
std::optional<Db::Json> Db::findLinked(const DbObjectSchema& target, const Json& identity, bool resolve)
{
    if (identity.is_null()) {
        return std::nullopt;
    }
    if (target.primaryKey() != nullptr) {
        if (resolve) {
            return findDoc(target.name(), DbValue::fromJson(identity));
        }
        if (countDocs(target.name(), DbQuery::equals(target.primaryKey()->name, DbValue::fromJson(identity)))
            == 0) {
            return std::nullopt;
        }
        return Json();
    }
    // A hidden row is an integer, so any other value cannot point at a keyless object.
    if (!identity.is_number_integer()) {
        return std::nullopt;
    }
    if (resolve) {
        std::vector<Json> rows
            = selectDocs(target, "\"_row\" = ?", { DbValue(identity.get<std::int64_t>()) });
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

// Runs a SELECT and rebuilds whole documents: the text is parsed, then link columns and list
// identities are replaced by the objects they stand for. Those are read by this same function, so
// links are followed to the depth allowed below.
std::vector<Db::Json> Db::selectDocs(
    const DbObjectSchema& schema, const std::string& whereAndOrder, const std::vector<DbValue>& binds)
{
    const std::string sql = "SELECT " + selectColumns(schema, m_schemas) + " FROM " + quoted(schema.name())
        + " WHERE " + whereAndOrder;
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
            // Column 0 is the document text; the link keys follow in the order of linkProperties,
            // so link 0 is column 1.
            keys.push_back(statement.value(static_cast<int>(i + 1)));
        }
        rows.emplace_back(statement.text(0), std::move(keys));
    }
    statement.reset();

    // Links that lead round in a circle are cut off rather than followed forever.
    struct DepthGuard {
        int& depth;
        explicit DepthGuard(int& d)
            : depth(d)
        {
            ++depth;
        }
        // Counts down on an exception as well, so a failed read does not use up depth for later
        // ones.
        ~DepthGuard() { --depth; }
    } guard(m_linkDepth);
    // Beyond the limit the document itself is still returned, but with null links and empty lists.
    const bool resolveLinks = m_linkDepth <= kMaxLinkDepth;

    std::vector<Json> result;
    result.reserve(rows.size());
    for (auto& [text, keys] : rows) {
        Json doc = Json::parse(text);
        for (std::size_t i = 0; i < links.size(); ++i) {
            Json linked = nullptr;
            if (resolveLinks && !keys[i].isNull()) {
                // A target that is not found shows as null rather than failing the read.
                const auto found = findDoc(links[i]->target, keys[i]);
                if (found) {
                    linked = *found;
                }
            }
            doc[links[i]->name.toStdString()] = std::move(linked);
        }
        // A list shows the objects it links that are still stored, in its order.
        for (const DbProperty* list : lists) {
            // The stored text holds identities here, and they are replaced even when the depth
            // limit leaves the list empty, so a caller gets objects or nothing.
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

// Counts in the database without reading documents, so no links are resolved.
std::size_t Db::countDocs(const QString& type, const DbQuery& query)
{
    const DbObjectSchema& schema = topLevel(type);
    std::vector<DbValue> binds;
    Statement& statement
        = prepare("SELECT count(*) FROM " + quoted(type) + " WHERE " + filterClause(schema, query, binds));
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
    // A key matches at most one row, so the count is 0 or 1 and tells whether the object was
    // stored.
    return deleteDocsWhere(type, DbQuery::equals(schema.primaryKey()->name, key)) > 0;
}

// Deletes the matching rows and returns how many there were. The memory indexes are corrected
// first, while the rows can still be selected, and links from other objects are cleaned up
// afterwards. Objects that the deleted ones link to are left stored.
std::size_t Db::deleteDocsWhere(const QString& type, const DbQuery& query)
{
    requireWrite();
    const DbObjectSchema& schema = topLevel(type);
    std::vector<DbValue> binds;
    const std::string where = filterClause(schema, query, binds);
    const auto indexes = m_valueIndexes.lower_bound({ type, QString() });
    const auto builds = m_indexBuilds.lower_bound({ type, QString() });
    // Selecting the rows costs an extra query, so it is done only if the type has an index,
    // finished or being built.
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
        // The same filter text serves again below. If it reads the temporary table, that is still
        // filled, because nothing between the two statements calls filterClause.
        going.reset();
        unindexRows(schema, rows);
    }
    Statement& statement = prepare("DELETE FROM " + quoted(type) + " WHERE " + where);
    statement.reset();
    statement.bindAll(binds);
    statement.step();
    statement.reset();
    const auto deleted = static_cast<std::size_t>(sqlite3_changes(m_handle));
    // If nothing went, no link can have lost its target, and the pass over the other tables is
    // spared.
    if (deleted > 0) {
        nullDanglingLinks(type);
    }
    return deleted;
}

// Empties links to objects of this type that are no longer stored, in lists first and then in
// columns. A type without key is linked only through lists, so the first step is enough for it.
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
            // Only the column needs changing, because insertDoc stores a null for the link in the
            // document text. The value indexes stay right too: findDocsBy searches links by
            // column.
            exec("UPDATE " + quoted(name) + " SET " + quoted(link->name) + " = NULL WHERE "
                + quoted(link->name) + " IS NOT NULL AND " + quoted(link->name) + " NOT IN (SELECT "
                + quoted(target.primaryKey()->name) + " FROM " + quoted(targetType) + ")");
        }
    }
}

// Rewrites documents whose link lists name objects of this type that are gone, keeping the other
// elements in order. Unlike single links, lists are stored in the document text, so each owner has
// to be read and parsed.
void Db::dropDanglingListElements(const QString& targetType)
{
    const DbObjectSchema& target = dbcodec::schemaOf(m_schemas, targetType);
    // Filled at the first list that links to this type, and then used for the others; if there is
    // none, the target table is not read.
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
                const std::string column
                    = target.primaryKey() != nullptr ? quoted(target.primaryKey()->name) : "\"_row\"";
                Statement& identities = prepare("SELECT " + column + " FROM " + quoted(targetType));
                identities.reset();
                while (identities.step()) {
                    // Compared as JSON text, like the list elements below, so the key "a" is "a"
                    // with its quotes on both sides and the row 7 is 7.
                    stored->insert(identities.value(0).toJson().dump());
                }
                identities.reset();
            }
            // Collected first and written after the read has ended, so that the table is not
            // changed while its rows are being stepped through.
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
                // Elements are only left out, never changed, so an equal count means an equal
                // list. A null list has size 0 and is left alone as well.
                if (kept.size() != elements.size()) {
                    elements = std::move(kept);
                    changed.emplace_back(owners.integer(0), std::move(doc));
                }
            }
            owners.reset();
            for (const auto& [row, doc] : changed) {
                // Written directly, not through insertDoc: the other values and the hidden row
                // stay the same, so no index needs to follow.
                Statement& update = prepare("UPDATE " + quoted(name) + " SET \"doc\" = ? WHERE \"_row\" = ?");
                update.reset();
                update.bindAll({ QString::fromStdString(doc.dump()), DbValue(row) });
                update.step();
                update.reset();
            }
        }
    }
}

} // namespace sonorell
