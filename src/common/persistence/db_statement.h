#pragma once

#include "common/persistence/db.h"

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace sonorell {

// Throws what a failed library call means: DbKeyException for a file the key cannot read,
// DbCorruptException for a damaged one, DbDuplicateKeyException for a broken constraint,
// DbAccessException for a file that another connection holds or that cannot be written or read
// (the disk full, the file or its folder read-only, the system failing), and DbException with the
// library's message otherwise. What cannot be written is looked for beside the handle's file, or
// beside path where given (a handle whose open failed names no file).
[[noreturn]] void throwDbError(
    sqlite3* handle, int code, const QString& context, const QString& path = QString());

// A prepared statement, kept for reuse by its SQL text.
class Db::Statement {
public:
    Statement(sqlite3* handle, const std::string& sql);
    ~Statement();

    void reset();
    void bind(int index, const DbValue& value);
    void bindAll(const std::vector<DbValue>& values);
    // True while there is a row.
    bool step();

    bool isNull(int column) const;
    std::int64_t integer(int column) const;
    std::string text(int column) const;
    DbValue value(int column) const;

private:
    sqlite3* m_handle;
    sqlite3_stmt* m_statement = nullptr;
};

} // namespace sonorell
