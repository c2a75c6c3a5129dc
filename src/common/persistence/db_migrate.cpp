/*
 * Carries a database file from an older schema version to the declared one. migrate() first puts a
 * copy beside the file when an old table has rows, then does the rest inside one write(): it loads
 * the old objects into a DbMigration, prefills the new ones, lets the configured callback edit
 * them, and only then drops and recreates the tables. Objects get new rows on insertion, so list
 * links kept as row numbers are rewritten in a second pass. The catalog and the version number
 * come last.
 */
#include "common/persistence/db.h"

#include "common/persistence/db_codec.h"
#include "common/persistence/db_move_aside.h"
#include "common/persistence/db_sql.h"
#include "common/persistence/db_statement.h"
#include "platform/file_sync.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <tuple>

namespace sonorell {

namespace {

using dbsql::linkListProperties;
using dbsql::linkProperties;
using dbsql::quoted;

} // namespace

// The old version is part of the name: migrating "a.db" from version 3 writes "a.db.v3.backup" and
// leaves a backup of version 2 alone.
QString Db::migrationBackupPath(const QString& path, int oldVersion)
{
    return path + QStringLiteral(".v") + QString::number(oldVersion) + QStringLiteral(".backup");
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
        // Reset on both outcomes: a statement still standing on a row keeps a read open, which
        // would get in the way of the checkpoint that migrate() runs next.
        any.reset();
        if (found) {
            return true;
        }
    }
    return false;
}

// Changes only a copy and follows the links from the untouched oldDoc. An object that two owners
// linked ends up as a separate copy in each.
Db::Json Db::withLinkedObjectsEmbedded(const DbMigration& migration, const DbObjectSchema& oldSchema,
    const DbObjectSchema& newSchema, const Json& oldDoc) const
{
    // A type that was stored by itself and is now embedded carries over: the owner's linked
    // objects become its embedded objects, in list order.
    Json doc = oldDoc;
    for (const DbProperty& property : newSchema.properties()) {
        const DbProperty* old = oldSchema.property(property.name);
        // A property converts only if it keeps its name, its target and its being a list or not,
        // and if the target went from stored by itself to embedded. Other properties pass through
        // unchanged.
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
        // In write-ahead-log mode the latest commits may still be only in the log beside the file.
        // They are moved into the main file first, or a copy of that file alone would lack them.
        exec("PRAGMA wal_checkpoint(TRUNCATE)");
        const QString backup = migrationBackupPath(m_path, oldVersion);
        // Neither failure is the file's own: the folder, the disk or what stands at the backup's
        // name refuses the copy.
        if (QFileInfo::exists(backup) && !QFile::remove(backup)) {
            throw DbAccessException(dbfiles::whyNotWritable(backup),
                QStringLiteral("Cannot replace the migration backup ") + backup);
        }
        // Written under a name of its own and renamed once whole: a kill in the middle never leaves
        // a cut copy under the backup's name, and the next migration writes the part again.
        QFile copy(backup + QStringLiteral(".part"));
        // NewOnly below refuses an existing file, so a part left by an interrupted run has to go
        // first.
        if (copy.exists() && !copy.remove()) {
            throw DbAccessException(dbfiles::whyNotWritable(copy.fileName()),
                QStringLiteral("Cannot replace the migration backup ") + copy.fileName());
        }
        bool copied = false;
        try {
            // The sync comes before the rename, so that the backup's final name does not stand for
            // data still on its way to the disk.
            copied = copy.open(QIODevice::WriteOnly | QIODevice::NewOnly) && copyStoredFile(copy)
                && dbfiles::stepAllowed(QStringLiteral("sync backup")) && syncFileToDisk(copy);
            copy.close();
            // QFile::rename() does not overwrite, hence the removal of the earlier backup above.
            // If it fails, copy still names the part, and that is what gets removed below.
            copied = copied && copy.rename(backup);
        } catch (...) {
            copy.remove();
            throw;
        }
        if (!copied) {
            copy.remove();
            throw DbAccessException(dbfiles::whyNotWritable(backup),
                QStringLiteral("Cannot copy the database before migrating it: ") + backup);
        }
    }

    write([&] {
        DbMigration migration(oldVersion, m_config.schemaVersion, oldSchemas, m_schemas);
        // Old objects, with each link as the linked object's key.
        for (const auto& [name, schema] : oldSchemas) {
            if (schema->isEmbedded()) {
                continue;
            }
            // The two lists run in parallel: the object at index i was stored in the row at index
            // i. Keyless objects are found through this pairing.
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
                    // The row and the document are columns 0 and 1, so link i sits in column i +
                    // 2: two links are read from columns 2 and 3.
                    doc[links[i]->name.toStdString()] = statement.value(static_cast<int>(i + 2)).toJson();
                }
                rows.push_back(statement.integer(0));
                objects.push_back(std::move(doc));
            }
            // SQLite refuses to drop a table while a statement is still reading it, and these
            // tables are dropped below.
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
                // Each entry has its own allocation, so document pointers held by the callback
                // stay valid when the list grows.
                auto entry = std::make_unique<DbMigration::Entry>();
                entry->oldIndex = i;
                // Until insertion assigns a new row, the old row number identifies the object: the
                // first object, read from row 7, has oldIndex 0 and identity 7.
                entry->identity = rows[i];
                entry->doc = dbcodec::prefill(*old->second, oldSchemas, *schema, m_schemas,
                    withLinkedObjectsEmbedded(migration, *old->second, *schema, objects[i]));
                entries.push_back(std::move(entry));
            }
        }

        // Runs before any table is dropped, with old and new objects both in memory. Without a
        // callback the prefilled objects are stored.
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
        // Lists are rewritten in a second pass because an element may get its row later than the
        // list's owner, in another table or further down the same one.
        std::vector<std::tuple<const DbObjectSchema*, std::int64_t, Json>> withListsToRemap;
        for (const DbSchemaRef& schema : m_config.schemas) {
            if (schema->isEmbedded()) {
                continue;
            }
            createTable(*schema);
            const bool remap = std::any_of(
                schema->properties().begin(), schema->properties().end(), [&](const DbProperty& p) {
                    return dbcodec::isLinkList(p, m_schemas)
                        && dbcodec::schemaOf(m_schemas, p.target).primaryKey() == nullptr;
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
                    // With identity 7 now in row 3 and identity 9 deleted, [7, 9, 7] becomes [3,
                    // 3]: order and repeats are kept, and targets without a new row are skipped.
                    const auto it = rows.find(identity.get<std::int64_t>());
                    if (it != rows.end()) {
                        remapped.push_back(it->second);
                    }
                }
                doc[list->name.toStdString()] = std::move(remapped);
            }
            Statement& update
                = prepare("UPDATE " + quoted(schema->name()) + " SET \"doc\" = ? WHERE \"_row\" = ?");
            update.reset();
            update.bindAll({ QString::fromStdString(doc.dump()), DbValue(row) });
            update.step();
            update.reset();
        }
        // Has to wait until the tables are filled: earlier, a link to an object not yet inserted
        // would look dangling.
        for (const DbSchemaRef& schema : m_config.schemas) {
            if (!schema->isEmbedded()) {
                nullDanglingLinks(schema->name());
            }
        }
        int position = 0;
        // Embedded types are written too and take a position, so the numbers follow the
        // declaration order without gaps.
        for (const DbSchemaRef& schema : m_config.schemas) {
            writeCatalog(*schema, position++);
        }
        exec("PRAGMA user_version = " + std::to_string(m_config.schemaVersion));
    });
}

} // namespace sonorell
