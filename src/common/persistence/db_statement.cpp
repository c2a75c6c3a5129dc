/*
 * Runs SQLite statements and turns failed calls into typed exceptions. Db::prepare hands out one
 * cached statement per SQL text; its user resets it, binds values, steps while there is a row and
 * reads that row's columns. Db::exec runs SQL that needs neither values nor rows. A failed
 * prepare, bind, step or exec ends in throwDbError, which picks the exception by result code.
 */
#include "common/persistence/db_statement.h"

#include "common/persistence/db_move_aside.h"

#include <QByteArray>
#include <QFile>

#include <sqlcipher/sqlite3.h>

namespace sonorell {

void throwDbError(sqlite3* handle, int code, const QString& context, const QString& path)
{
    // Taken before any other call on the handle, which could replace its message.
    const QString detail = handle != nullptr ? QString::fromUtf8(sqlite3_errmsg(handle))
                                             : QString::fromUtf8(sqlite3_errstr(code));
    const QString message = context + QStringLiteral(": ") + detail;
    // The low byte is the primary code, with extended detail above it: 266, a failed read, is 10 +
    // 256 and masks to 10, SQLITE_IOERR.
    if ((code & 0xff) == SQLITE_NOTADB) {
        throw DbKeyException(
            QStringLiteral("The database file cannot be read (wrong key or not a database): ") + detail);
    }
    if ((code & 0xff) == SQLITE_CORRUPT) {
        throw DbCorruptException(message);
    }
    if ((code & 0xff) == SQLITE_CONSTRAINT) {
        throw DbDuplicateKeyException(message);
    }
    using Reason = DbAccessException::Reason;
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        throw DbAccessException(Reason::inUse, message);
    case SQLITE_FULL:
        throw DbAccessException(Reason::diskFull, message);
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_IOERR: {
        // An in-memory or temporary database has no file name, so without a given path checked
        // stays empty and the refusal keeps its default.
        const char* file = handle != nullptr ? sqlite3_db_filename(handle, "main") : nullptr;
        const QString checked = !path.isEmpty() ? path
            : file != nullptr                   ? QFile::decodeName(file)
                                                : QString();
        throw DbAccessException(
            checked.isEmpty() ? DbAccessException::Refusal {} : dbfiles::whyNotWritable(checked), message);
    }
    default:
        throw DbException(message);
    }
}

Db::Statement::Statement(sqlite3* handle, const std::string& sql)
    : m_handle(handle)
{
    const int rc
        = sqlite3_prepare_v2(handle, sql.c_str(), static_cast<int>(sql.size()), &m_statement, nullptr);
    // A failed prepare leaves the statement null, so nothing needs finalizing although a throwing
    // constructor skips the destructor.
    if (rc != SQLITE_OK) {
        throwDbError(handle, rc, QStringLiteral("Preparing a statement failed"));
    }
}

Db::Statement::~Statement()
{
    sqlite3_finalize(m_statement);
}

void Db::Statement::reset()
{
    sqlite3_reset(m_statement);
    // A reset alone keeps the old bindings; cleared, a parameter that is not bound again reads as
    // NULL.
    sqlite3_clear_bindings(m_statement);
}

// The index counts from 1. A statement that has been stepped must be reset first, or SQLite
// refuses the bind.
void Db::Statement::bind(int index, const DbValue& value)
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
                // The bytes die with this branch, so SQLITE_TRANSIENT makes SQLite take its own
                // copy.
                rc = sqlite3_bind_text(
                    m_statement, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
            } else {
                const QByteArray utf8 = dbTimestampText(v).toUtf8();
                rc = sqlite3_bind_text(
                    m_statement, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
            }
        },
        value.storage());
    if (rc != SQLITE_OK) {
        throwDbError(m_handle, rc, QStringLiteral("Binding a value failed"));
    }
}

void Db::Statement::bindAll(const std::vector<DbValue>& values)
{
    for (std::size_t i = 0; i < values.size(); ++i) {
        bind(static_cast<int>(i + 1), values[i]);
    }
}

bool Db::Statement::step()
{
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    // Ends the failed run so that the cached statement can be used again; rc already holds the
    // failure.
    sqlite3_reset(m_statement);
    throwDbError(m_handle, rc, QStringLiteral("Executing a statement failed"));
}

bool Db::Statement::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

std::int64_t Db::Statement::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

std::string Db::Statement::text(int column) const
{
    // The text is fetched before its length, because fetching may convert the value and change the
    // byte count. NULL gives an empty string, which only isNull tells from empty text.
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    return data == nullptr
        ? std::string()
        : std::string(data, static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column)));
}

// The column's type decides, so the result is never a bool or a QDateTime, even where one was
// bound.
DbValue Db::Statement::value(int column) const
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

// Equal text yields the same object, so two runs of it cannot overlap, and it comes back as its
// last use left it. The map holds pointers, so the reference survives later additions.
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
        // throwDbError reads the message from the handle, so this copy is only freed.
        sqlite3_free(error);
        throwDbError(m_handle, rc, QStringLiteral("Executing SQL failed"));
    }
}

} // namespace sonorell
