#include "common/persistence/db_index.h"

#include "common/persistence/db.h"
#include "common/utils/task_utils.h"

#include <QCryptographicHash>
#include <QFile>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

#include <nlohmann/json.hpp>
#include <qcoro/qcorofuture.h>
#include <sqlcipher/sqlite3.h>

namespace sonorell {

namespace {

using Json = nlohmann::ordered_json;

// Reads one scalar of a stored document by its path (a top-level property, or a property of an
// embedded object) and stops there, so that building an index over many large documents costs
// little more than reading them.
class ScalarAtPath : public nlohmann::json_sax<Json> {
public:
    explicit ScalarAtPath(const std::vector<std::string>& path)
        : m_path(path)
    {
    }

    // The value's JSON text; none when the document lacks it, holds null or something not scalar.
    std::optional<std::string>& value() { return m_value; }

    bool null() override { return takeValue(std::nullopt); }
    bool boolean(bool value) override { return takeValue(value ? "true" : "false"); }
    bool number_integer(number_integer_t value) override { return takeValue(std::to_string(value)); }
    bool number_unsigned(number_unsigned_t value) override { return takeValue(std::to_string(value)); }
    bool number_float(number_float_t, const string_t& text) override { return takeValue(text); }
    bool string(string_t& value) override { return takeValue(Json(value).dump()); }
    bool binary(binary_t&) override { return takeValue(std::nullopt); }
    bool start_object(std::size_t) override { return enterNested(true); }
    bool end_object() override { return leaveNested(); }
    bool start_array(std::size_t) override { return enterNested(false); }
    bool end_array() override { return leaveNested(); }
    bool key(string_t& key) override
    {
        const auto depth = static_cast<std::size_t>(m_depth);
        m_wanted = m_matched + 1 == m_depth && depth <= m_path.size() && key == m_path[depth - 1];
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override
    {
        return false;
    }

private:
    bool takeValue(std::optional<std::string> text)
    {
        if (!m_wanted) {
            return true;
        }
        // The end of the path holds it, or the path leads nowhere: the rest is not read.
        if (static_cast<std::size_t>(m_depth) == m_path.size()) {
            m_value = std::move(text);
        }
        return false;
    }
    bool enterNested(bool object)
    {
        if (m_wanted) {
            if (!object || static_cast<std::size_t>(m_depth) == m_path.size()) {
                // A list, or an object where a scalar was declared: nothing to index.
                return false;
            }
            m_matched = m_depth;
        }
        m_wanted = false;
        ++m_depth;
        return true;
    }
    bool leaveNested()
    {
        --m_depth;
        m_matched = std::min(m_matched, m_depth - 1);
        return true;
    }

    const std::vector<std::string>& m_path;
    int m_depth = 0;
    // How many elements of the path the objects around the current one matched.
    int m_matched = 0;
    bool m_wanted = false;
    std::optional<std::string> m_value;
};

[[noreturn]] void openFailed(sqlite3* handle, int code, const QString& path)
{
    const QString detail = handle != nullptr ? QString::fromUtf8(sqlite3_errmsg(handle))
                                             : QString::fromUtf8(sqlite3_errstr(code));
    sqlite3_close(handle);
    throw DbException(
        QStringLiteral("Cannot read the database file ") + path + QStringLiteral(" for an index: ") + detail);
}

} // namespace

std::vector<std::string> DbValueIndex::pathOf(const QString& property)
{
    std::vector<std::string> names;
    for (const QString& name : property.split(QLatin1Char('.'))) {
        names.push_back(name.toStdString());
    }
    return names;
}

int DbValueIndex::fill(sqlite3* handle, const QString& table, const std::vector<std::string>& path,
    const std::atomic_bool* cancelled)
{
    const std::string sql = "SELECT \"_row\", \"doc\" FROM \"" + table.toStdString() + '"';
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(handle, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr);
    if (rc != SQLITE_OK) {
        return rc;
    }
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        if (cancelled != nullptr && cancelled->load(std::memory_order_relaxed)) {
            rc = SQLITE_INTERRUPT;
            break;
        }
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
        const int bytes = sqlite3_column_bytes(statement, 1);
        ScalarAtPath reader(path);
        if (text != nullptr) {
            Json::sax_parse(text, text + bytes, &reader);
        }
        put(sqlite3_column_int64(statement, 0), std::move(reader.value()));
    }
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

void DbValueIndex::put(std::int64_t row, std::optional<std::string> value)
{
    remove(row);
    if (value) {
        m_rowsByValue[*value].insert(row);
        m_valueOfRow.emplace(row, std::move(*value));
    }
}

void DbValueIndex::remove(std::int64_t row)
{
    const auto found = m_valueOfRow.find(row);
    if (found == m_valueOfRow.end()) {
        return;
    }
    const auto rows = m_rowsByValue.find(found->second);
    if (rows != m_rowsByValue.end()) {
        rows->second.erase(row);
        if (rows->second.empty()) {
            m_rowsByValue.erase(rows);
        }
    }
    m_valueOfRow.erase(found);
}

const std::set<std::int64_t>& DbValueIndex::rowsOf(const std::string& value) const
{
    static const std::set<std::int64_t> none;
    const auto found = m_rowsByValue.find(value);
    return found == m_rowsByValue.end() ? none : found->second;
}

std::shared_ptr<DbIndexBuild> DbIndexBuild::start(
    const QString& path, const QByteArray& key, const QString& table, const QString& property)
{
    std::shared_ptr<DbIndexBuild> build(new DbIndexBuild());
    build->m_path = DbValueIndex::pathOf(property);
    sqlite3* handle = nullptr;
    // The snapshot: a read transaction that stays open until the background read has ended, so
    // that what it reads is the file as it is now and every later write is among the notes.
    const int rc = dbkey::openKeyed(path, key, "BEGIN; SELECT count(*) FROM sqlite_master", &handle);
    if (rc != SQLITE_OK) {
        openFailed(handle, rc, path);
    }
    build->m_finished = QtConcurrent::run(&backgroundThreads(),
        [handle, table, path = build->m_path, cancelled = build->m_cancelled, read = build->m_read] {
            auto index = std::make_unique<DbValueIndex>();
            read->result = index->fill(handle, table, path, cancelled.get());
            sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(handle);
            if (read->result == SQLITE_OK) {
                read->index = std::move(index);
            }
        });
    return build;
}

DbIndexBuild::~DbIndexBuild()
{
    cancel();
}

void DbIndexBuild::note(std::int64_t row, std::optional<std::string> value)
{
    m_notes.emplace_back(row, std::move(value));
}

void DbIndexBuild::cancel()
{
    m_cancelled->store(true);
}

std::unique_ptr<DbValueIndex> DbIndexBuild::take()
{
    if (m_stale || isCancelled() || !m_read->index) {
        return nullptr;
    }
    std::unique_ptr<DbValueIndex> index = std::move(m_read->index);
    // In the order written: a row written twice, or written and gone, ends as stored.
    for (auto& [row, value] : m_notes) {
        index->put(row, std::move(value));
    }
    m_notes.clear();
    return index;
}

int dbkey::openKeyed(
    const QString& path, const QByteArray& key, const char* firstStatements, sqlite3** handle)
{
    const QByteArray file = QFile::encodeName(path);
    // Opened for writing, as the checkpointer needs; an index build only reads through it. (A
    // read-only connection reads a file in WAL mode as well: the open's first look uses one.)
    // Nothing is created.
    int rc = sqlite3_open_v2(file.constData(), handle, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(*handle, Db::kBusyTimeoutMs);
        rc = applyRawKey(*handle, key);
    }
    if (rc == SQLITE_OK) {
        rc = sqlite3_exec(*handle, firstStatements, nullptr, nullptr, nullptr);
    }
    return rc;
}

int dbkey::applyRawKey(sqlite3* handle, const QByteArray& key)
{
    // SQLCipher's raw-key form takes exactly 32 bytes; a key of another length is reduced to 32
    // bytes by SHA-256 so that it still skips the passphrase derivation.
    QByteArray hashed
        = key.size() == 32 ? QByteArray() : QCryptographicHash::hash(key, QCryptographicHash::Sha256);
    const QByteArray& raw = key.size() == 32 ? key : hashed;
    // Written in place: temporaries (toHex, operator+) would leave copies of the key in freed memory.
    static constexpr char digits[] = "0123456789abcdef";
    QByteArray keyText(raw.size() * 2 + 3, '\'');
    keyText[0] = 'x';
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const auto byte = static_cast<unsigned char>(raw[i]);
        keyText[2 + 2 * i] = digits[byte >> 4];
        keyText[3 + 2 * i] = digits[byte & 0x0f];
    }
    const int rc = sqlite3_key(handle, keyText.constData(), static_cast<int>(keyText.size()));
    keyText.fill('\0');
    hashed.fill('\0');
    return rc;
}

QCoro::Task<void> Db::prepareIndex(QString type, QString property)
{
    const std::pair<QString, QString> id { type, property };
    for (;;) {
        const DbObjectSchema& schema = topLevel(type);
        if (m_valueIndexes.count(id) != 0) {
            co_return;
        }
        if (m_inWrite) {
            // The background connection would not see this transaction's writes.
            valueIndex(schema, property);
            co_return;
        }
        std::shared_ptr<DbIndexBuild>& slot = m_indexBuilds[id];
        if (!slot) {
            try {
                slot = DbIndexBuild::start(m_path, m_config.key, type, property);
            } catch (const DbException&) {
                m_indexBuilds.erase(id);
                valueIndex(schema, property);
                co_return;
            }
        }
        const std::shared_ptr<DbIndexBuild> build = slot;
        co_await build->finished();
        if (build->isCancelled()) {
            // Closed (this database may be gone), or built on the event loop meanwhile.
            co_return;
        }
        const auto current = m_indexBuilds.find(id);
        if (current == m_indexBuilds.end() || current->second != build) {
            continue;
        }
        m_indexBuilds.erase(current);
        if (build->isStale()) {
            continue;
        }
        std::unique_ptr<DbValueIndex> index = build->take();
        if (!index) {
            // The background read failed: read it here, where a real fault shows as its error.
            valueIndex(schema, property);
            co_return;
        }
        m_valueIndexes.emplace(id, std::move(index));
    }
}

} // namespace sonorell
