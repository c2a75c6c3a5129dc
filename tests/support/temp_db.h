#pragma once

#include "common/persistence/db.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <sqlcipher/sqlite3.h>

#include <gtest/gtest.h>

namespace sonorell::tests {

// A temp folder for a real encrypted database file and a key of its own.
class TempDb {
public:
    TempDb() { EXPECT_TRUE(m_dir.isValid()); }

    QString path() const { return m_dir.filePath(QStringLiteral("sonorell.db")); }
    QString dir() const { return m_dir.path(); }
    static QByteArray key() { return QByteArray(32, '\x5a') + QByteArray(); }
    static QByteArray otherKey() { return QByteArray(32, '\x17'); }

    DbConfiguration config(DbSchemaList schemas, int version = 1) const
    {
        DbConfiguration configuration;
        configuration.schemas = std::move(schemas);
        configuration.path = path();
        configuration.schemaVersion = version;
        configuration.key = key();
        return configuration;
    }

    // Every byte of the file and its write-ahead log, as they lie on disk.
    QByteArray rawBytes() const
    {
        QByteArray bytes;
        for (const QString& file : {path(), path() + QStringLiteral("-wal")}) {
            QFile f(file);
            if (f.open(QIODevice::ReadOnly)) {
                bytes += f.readAll();
            }
        }
        return bytes;
    }

    // Runs one statement on a database file of this key through a connection of its own, so that
    // the file changes under the open database the way another writer would (a trigger that makes
    // writes fail, for example).
    static void executeBeside(const QString& path, const char* sql)
    {
        sqlite3* handle = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &handle), SQLITE_OK);
        const QByteArray keyText = "x'" + key().toHex() + "'";
        EXPECT_EQ(sqlite3_key(handle, keyText.constData(), static_cast<int>(keyText.size())), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(handle, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(handle);
    }

private:
    QTemporaryDir m_dir;
};

} // namespace sonorell::tests
