#pragma once

#include "common/persistence/db.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <map>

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
        for (const QString& file : { path(), path() + QStringLiteral("-wal") }) {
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

// The bytes of a database file and of the companions beside it, by suffix ("" for the file, "-wal",
// "-shm", "-journal"); only the files that are there.
using StoredFiles = std::map<QString, QByteArray>;

inline StoredFiles readStoredFiles(const QString& path)
{
    StoredFiles files;
    for (const QString& suffix :
        { QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal") }) {
        QFile file(path + suffix);
        if (file.open(QIODevice::ReadOnly)) {
            files[suffix] = file.readAll();
        }
    }
    return files;
}

// Puts exactly these files in place (a companion not given is removed).
inline void writeStoredFiles(const QString& path, const StoredFiles& files)
{
    for (const QString& suffix :
        { QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal") }) {
        QFile::remove(path + suffix);
        const auto found = files.find(suffix);
        if (found == files.end()) {
            continue;
        }
        QFile file(path + suffix);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(found->second);
    }
}

// The same files with the same bytes; a difference is told by suffix and size.
inline void expectSameFiles(const StoredFiles& actual, const StoredFiles& expected)
{
    QStringList actualNames;
    QStringList expectedNames;
    for (const auto& [suffix, bytes] : actual) {
        actualNames << QLatin1Char('"') + suffix + QLatin1Char('"');
    }
    for (const auto& [suffix, bytes] : expected) {
        expectedNames << QLatin1Char('"') + suffix + QLatin1Char('"');
    }
    EXPECT_EQ(actualNames.join(u' ').toStdString(), expectedNames.join(u' ').toStdString());
    for (const auto& [suffix, bytes] : expected) {
        const auto found = actual.find(suffix);
        if (found != actual.end()) {
            EXPECT_TRUE(found->second == bytes) << "\"" << suffix.toStdString() << "\" differs: "
                                                << found->second.size() << " bytes, found " << bytes.size();
        }
    }
}

// Writes through an open database and leaves the files as a program that ended without closing it
// does: the newest pages still in the log ("-wal") beside the file, with the log's index ("-shm").
inline StoredFiles writtenAndLeftOpen(
    const DbConfiguration& configuration, const std::function<void(Db&)>& body)
{
    StoredFiles files;
    {
        auto db = Db::open(configuration);
        db->write([&] { body(*db); });
        db->syncToDisk();
        files = readStoredFiles(configuration.path);
    }
    writeStoredFiles(configuration.path, files);
    EXPECT_EQ(files.count(QStringLiteral("-wal")), 1u);
    EXPECT_EQ(files.count(QStringLiteral("-shm")), 1u);
    return files;
}

// The files a power cut can leave: the file and its log as the last checkpoint left them on disk,
// beside the log's index ("-shm", never synced) as it was before that checkpoint, describing an
// older log. commit(db, i) makes the i-th of eight commits: two, a checkpoint, six, a checkpoint.
inline StoredFiles writtenWithAStaleIndex(
    const DbConfiguration& configuration, const std::function<void(Db&, int)>& commit)
{
    StoredFiles files;
    QByteArray olderIndex;
    {
        auto db = Db::open(configuration);
        for (int i = 0; i < 8; ++i) {
            db->write([&] { commit(*db, i); });
            if (i == 1) {
                olderIndex = readStoredFiles(configuration.path)[QStringLiteral("-shm")];
                db->syncToDisk();
            }
        }
        db->syncToDisk();
        files = readStoredFiles(configuration.path);
    }
    EXPECT_FALSE(olderIndex.isEmpty());
    EXPECT_NE(files[QStringLiteral("-shm")], olderIndex);
    files[QStringLiteral("-shm")] = olderIndex;
    writeStoredFiles(configuration.path, files);
    return files;
}

} // namespace sonorell::tests
