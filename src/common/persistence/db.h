#pragma once

#include "common/persistence/db_exceptions.h"
#include "common/persistence/db_migration.h"
#include "common/persistence/db_query.h"
#include "common/persistence/db_schema.h"
#include "common/persistence/db_value.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

class QIODevice;
struct sqlite3;
struct sqlite3_stmt;

namespace sonorell {

class DbCheckpointer;
class DbIndexBuild;
class DbValueIndex;

// A stored object's primary key, and whether the object matches a query.
struct DbKeyMatch {
    DbValue key;
    bool matches = false;
};

// A schema class: a plain value with its type declaration and its JSON document form.
template <typename T>
concept DbObjectClass = requires(const T& object, const nlohmann::ordered_json& doc) {
    { T::schema() } -> std::convertible_to<DbSchemaRef>;
    { object.toDoc() } -> std::convertible_to<nlohmann::ordered_json>;
    { T::fromDoc(doc) } -> std::convertible_to<T>;
};

struct DbConfiguration {
    using MigrationCallback = std::function<void(DbMigration& migration, int oldSchemaVersion)>;

    DbSchemaList schemas;
    QString path;
    int schemaVersion = 0;
    // Raw key bytes from the protected settings; never logged.
    QByteArray key;
    // Called inside the open when the stored file has a lower schema version.
    MigrationCallback migration;
    // Instead of migrating, move the stored file aside (see movedAsidePath) and start empty. A
    // file that cannot be read with the key, or that another connection holds, is never moved.
    bool moveAsideIfMigrationNeeded = false;
    // Move a stored file that cannot be read at all (garbage, cut short, or another key) aside
    // the same way and start empty. A wrong key looks no different from garbage; the file is
    // kept, so it can be put back once the key is right. A file that another connection holds
    // (another program that reads it with its key) is not moved either.
    bool moveAsideIfUnreadable = false;
    // The caller holds the files' lock (dbfiles::FilesLock) of the path for this open, taken once
    // for several opens; the open does not wait for it again, and is refused when this program
    // does not hold it.
    bool lockHeldByCaller = false;
};

// The embedded object database: one SQLCipher file, one table per top-level type holding the
// primary key, the indexed and link columns and the whole object as JSON in `doc`.
// Used on the UI event loop only.
class Db {
public:
    static constexpr const char* kTypeName = "Db";
    using Json = nlohmann::ordered_json;
    // How long a connection waits for another connection's write to the file before its
    // statement fails as busy.
    static constexpr int kBusyTimeoutMs = 5000;

    // Opens, creates or migrates the file; throws a DbException (or the migration's own error).
    static std::unique_ptr<Db> open(const DbConfiguration& configuration);
    // Where the copy made before a migration from oldVersion is kept.
    static QString migrationBackupPath(const QString& path, int oldVersion);

    ~Db();
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    void close();
    bool isClosed() const { return m_handle == nullptr; }
    const QString& path() const { return m_path; }
    // Where the open moved the stored file (its "-wal" file beside it with the same name) before
    // starting empty; nothing when it moved nothing.
    const std::optional<QString>& movedAsidePath() const { return m_movedAsidePath; }
    int schemaVersion() const;
    // Writes the database file's bytes as they lie on the disk (without what its log holds yet)
    // to target, read through this connection's own handle: opening the file anew and closing it
    // would drop the locks the connection holds on it, and another program would find it free.
    // False when target refuses a write; throws when the file cannot be read.
    bool copyStoredFile(QIODevice& target);

    // One write transaction: committed when body returns, rolled back when it throws. A commit
    // does not wait for the disk: it is carried into the file on disk in the background shortly
    // after (a crash of the program loses nothing; a power cut, at most the last moment's writes).
    void write(const std::function<void()>& body);
    // Returns once every write committed so far is in the database file on disk.
    void syncToDisk();
    bool isInWriteTransaction() const { return m_inWrite; }

    template <DbObjectClass T>
    std::optional<T> find(const DbValue& key)
    {
        auto doc = findDoc(T::schema()->name(), key);
        return doc ? std::optional<T>(T::fromDoc(*doc)) : std::nullopt;
    }
    template <DbObjectClass T>
    std::vector<T> all()
    {
        return query<T>(DbQuery::all());
    }
    template <DbObjectClass T>
    std::vector<T> query(const DbQuery& query)
    {
        std::vector<T> result;
        for (const Json& doc : queryDocs(T::schema()->name(), query)) {
            result.push_back(T::fromDoc(doc));
        }
        return result;
    }
    // The objects whose property has the value, in stored order. A property without a column of
    // its own (an integer, text or boolean, also one of an embedded object: "object.property") is
    // looked up through an index that this connection builds from the stored documents on first
    // use and keeps up to date with its own writes.
    template <DbObjectClass T>
    std::vector<T> findBy(const QString& property, const DbValue& value)
    {
        std::vector<T> result;
        for (const Json& doc : findDocsBy(T::schema()->name(), property, value)) {
            result.push_back(T::fromDoc(doc));
        }
        return result;
    }
    // Has the index that findBy uses for a property without column built, reading the stored
    // documents on a background thread (its own connection) instead of the event loop; at once
    // when it is built.
    QCoro::Task<void> prepareIndex(QString type, QString property);
    template <DbObjectClass T>
    std::size_t count(const DbQuery& query = DbQuery::all())
    {
        return countDocs(T::schema()->name(), query);
    }
    // Insert; fails with DbDuplicateKeyException when the primary key is stored.
    template <DbObjectClass T>
    std::int64_t add(const T& object)
    {
        return addDoc(T::schema()->name(), object.toDoc());
    }
    // Insert, or replace the object with the same primary key in its stored position.
    template <DbObjectClass T>
    void addOrReplace(const T& object)
    {
        addOrReplaceDoc(T::schema()->name(), object.toDoc());
    }
    // False when nothing had that key.
    template <DbObjectClass T>
    bool deleteByKey(const DbValue& key)
    {
        return deleteDocByKey(T::schema()->name(), key);
    }
    template <DbObjectClass T>
    std::size_t deleteWhere(const DbQuery& query)
    {
        return deleteDocsWhere(T::schema()->name(), query);
    }
    template <DbObjectClass T>
    std::size_t deleteAll()
    {
        return deleteDocsWhere(T::schema()->name(), DbQuery::all());
    }

    // Whether the open file declares a top-level type of this name.
    bool hasType(const QString& type) const { return m_schemas.count(type) != 0; }

    // The same by type name, on documents; links come back as the linked object's document.
    std::optional<Json> findDoc(const QString& type, const DbValue& key);
    std::vector<Json> queryDocs(const QString& type, const DbQuery& query);
    std::vector<Json> findDocsBy(const QString& type, const QString& property, const DbValue& value);
    // At most limit objects that match, in stored order, after the position (a hidden row; the
    // lowest integer before the first), which moves on to the last one given. Reads a large
    // table a part at a time.
    std::vector<Json> queryDocsAfter(
        const QString& type, const DbQuery& query, std::int64_t& position, int limit);
    // The primary keys of at most limit stored objects after the position, in stored order, each
    // with whether it matches the query; the position moves on to the last one given. Reads no
    // document, and the query only tests the objects: a walk over a large table in parts.
    std::vector<DbKeyMatch> keysAfter(
        const QString& type, const DbQuery& query, std::int64_t& position, int limit);
    std::size_t countDocs(const QString& type, const DbQuery& query);
    // A link may be given as the linked object (stored with add-or-replace), its key, or null.
    // A list of links holds linked objects (stored with add-or-replace, or added when their type
    // has no key) or keys; for a type without key, the hidden row that adding it gave back.
    // Gives the object's hidden row.
    std::int64_t addDoc(const QString& type, const Json& doc);
    void addOrReplaceDoc(const QString& type, const Json& doc);
    bool deleteDocByKey(const QString& type, const DbValue& key);
    std::size_t deleteDocsWhere(const QString& type, const DbQuery& query);

private:
    class Statement;
    using SchemaMap = std::map<QString, DbSchemaRef>;

    explicit Db(const DbConfiguration& configuration);
    // Opens the stored file (or creates it) and brings it to the configured version.
    void openStored();
    // The same once the companions found beside the file are noted.
    void openFound();
    // How a connection to the file is opened: read-only to look at it, or for writing.
    enum class Access { look, write };
    // Opens the stored file to look at it; false when there is nothing to look at or the look
    // cannot tell (the writing connection is opened instead). Throws when the file cannot be read.
    bool openToLook();
    void reopenForWriting(bool looked);
    void openFile(Access access);
    // "-wal", "-shm" and "-journal".
    static const QStringList& companionSuffixes();
    void removeCompanionsNotFound();
    void applyKey();
    void checkCipher();
    int readStoredVersion();
    bool hasCatalog();
    // Whether any table of the given top-level types holds a row.
    bool holdsObjects(const SchemaMap& schemas);
    SchemaMap storedSchemas();
    void createFresh();
    bool schemaMatchesStored(const SchemaMap& stored) const;
    void createMissingTables(const SchemaMap& stored);
    void migrate(int oldVersion, const SchemaMap& oldSchemas);
    Json withLinkedObjectsEmbedded(const DbMigration& migration, const DbObjectSchema& oldSchema,
        const DbObjectSchema& newSchema, const Json& oldDoc) const;
    void moveFilesAsideAndReopen();
    void moveFilesAsideAndStartEmpty();
    // Moves the file and the log found beside it aside, with no connection open and the files'
    // lock held, unless another connection has the file open; then starts empty.
    void moveFilesAside();
    void createTable(const DbObjectSchema& schema);
    void writeCatalog(const DbObjectSchema& schema, int position);
    void nullDanglingLinks(const QString& targetType);
    void dropDanglingListElements(const QString& targetType);
    // The linked object by its key or hidden row; with resolve false only whether it is stored.
    std::optional<Json> findLinked(const DbObjectSchema& target, const Json& identity, bool resolve);
    std::vector<Json> selectDocs(const DbObjectSchema& schema, const std::string& whereAndOrder,
                                 const std::vector<DbValue>& binds);
    // The index of a property without column, built from the stored documents when missing.
    DbValueIndex& valueIndex(const DbObjectSchema& schema, const QString& path);
    // Keeps the built indexes of the type in step with a row just written or about to go.
    void indexWrittenRow(const DbObjectSchema& schema, std::int64_t row, const Json& storedDoc);
    void unindexRows(const DbObjectSchema& schema, const std::vector<std::int64_t>& rows);

    // Commits stop waiting for the disk; the checkpointer carries them over.
    void startCheckpointer();
    static int walCommitted(void* self, sqlite3* handle, const char* name, int pages);

    Statement& prepare(const std::string& sql);
    void exec(const std::string& sql);
    void requireOpen() const;
    void requireWrite() const;
    const DbObjectSchema& topLevel(const QString& type) const;
    Json storableDoc(const DbObjectSchema& schema, const Json& doc);
    std::int64_t insertDoc(const DbObjectSchema& schema, const Json& canonicalDoc, bool replace);
    std::string filterClause(const DbObjectSchema& schema, const DbQuery& query, std::vector<DbValue>& binds);

    DbConfiguration m_config;
    QString m_path;
    std::optional<QString> m_movedAsidePath;
    // The companion files beside the stored file before the open made any connection.
    QStringList m_foundCompanions;
    SchemaMap m_schemas;
    sqlite3* m_handle = nullptr;
    bool m_inWrite = false;
    static constexpr int kMaxLinkDepth = 8;
    int m_linkDepth = 0;
    std::unordered_map<std::string, std::unique_ptr<Statement>> m_statements;
    // By type and property name; dropped when a write is rolled back and rebuilt on next use.
    std::map<std::pair<QString, QString>, std::unique_ptr<DbValueIndex>> m_valueIndexes;
    // The indexes being read in the background, by type and property; each notes the writes.
    std::map<std::pair<QString, QString>, std::shared_ptr<DbIndexBuild>> m_indexBuilds;
    std::unique_ptr<DbCheckpointer> m_checkpointer;
};

} // namespace sonorell
