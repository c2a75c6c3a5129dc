#pragma once

#include "common/persistence/db.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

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

private:
    QTemporaryDir m_dir;
};

} // namespace sonorell::tests
