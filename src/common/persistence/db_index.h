#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

struct sqlite3;

namespace sonorell {

// The rows of one type by the value of one property that has no column, keyed by the value's
// JSON text (the form the stored document holds it in).
class DbValueIndex {
public:
    // The property's path: a top-level property, or "object.property" of an embedded object.
    static std::vector<std::string> pathOf(const QString& property);

    // Reads every stored document of the table through the connection; gives SQLite's result
    // code (SQLITE_OK when the whole table was read, SQLITE_INTERRUPT once cancelled).
    int fill(sqlite3* handle, const QString& table, const std::vector<std::string>& path,
        const std::atomic_bool* cancelled = nullptr);

    void put(std::int64_t row, std::optional<std::string> value);
    void remove(std::int64_t row);
    // Empty when no row has the value.
    const std::set<std::int64_t>& rowsOf(const std::string& value) const;

private:
    std::unordered_map<std::string, std::set<std::int64_t>> m_rowsByValue;
    std::unordered_map<std::int64_t, std::string> m_valueOfRow;
};

// One value index read on a background thread through a connection of its own. The snapshot it
// reads is taken when it starts, on the caller's thread; the writes the caller's connection makes
// after that are noted and replayed over what the background thread read.
class DbIndexBuild {
public:
    // Opens the file (nothing is created) and takes the snapshot; throws a DbException when the
    // file cannot be opened or read with the key.
    static std::shared_ptr<DbIndexBuild> start(
        const QString& path, const QByteArray& key, const QString& table, const QString& property);
    ~DbIndexBuild();
    DbIndexBuild(const DbIndexBuild&) = delete;
    DbIndexBuild& operator=(const DbIndexBuild&) = delete;

    // Finished once the background read has ended, whatever its outcome.
    QFuture<void> finished() const { return m_finished; }
    const std::vector<std::string>& path() const { return m_path; }

    // A row written (with its value, none when it has none) or gone (none) since the snapshot.
    void note(std::int64_t row, std::optional<std::string> value);
    // A noted write was rolled back: the notes no longer tell what is stored.
    void invalidate() { m_stale = true; }
    bool isStale() const { return m_stale; }
    // The database closes: the read stops early and nothing is handed over.
    void cancel();
    bool isCancelled() const { return m_cancelled->load(); }

    // The index as stored now; nothing when the read failed, was cancelled or is stale. Only once
    // finished.
    std::unique_ptr<DbValueIndex> take();

private:
    DbIndexBuild() = default;

    struct Read {
        std::unique_ptr<DbValueIndex> index;
        int result = 0;
    };

    std::vector<std::string> m_path;
    std::shared_ptr<std::atomic_bool> m_cancelled = std::make_shared<std::atomic_bool>(false);
    std::shared_ptr<Read> m_read = std::make_shared<Read>();
    QFuture<void> m_finished;
    std::vector<std::pair<std::int64_t, std::optional<std::string>>> m_notes;
    bool m_stale = false;
};

namespace dbkey {

// Sets the connection's key in SQLCipher's raw-key form; gives SQLite's result code.
int applyRawKey(sqlite3* handle, const QByteArray& key);
// Opens a further connection to an existing file with the key and runs firstStatements on it
// (its first read: until then a connection does not know that the file is in write-ahead-log
// mode); gives SQLite's result code. The handle is set whenever SQLite made one, also on failure.
int openKeyed(const QString& path, const QByteArray& key, const char* firstStatements, sqlite3** handle);

} // namespace dbkey

} // namespace sonorell
