#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

namespace sonorell {

class Db;

// Writes item counts and full table dumps of the database into the log, for diagnosis.
class DatabaseDumper {
public:
    explicit DatabaseDumper(Db& database)
        : m_database(database)
    {
    }

    // One line per table: "  Schema ALIAS  :    3 items".
    QString getStatisticsString();
    // Every table's objects (large fields left out), then a count line per table.
    QCoro::Task<void> dump();

private:
    struct Table {
        const char* name;
        const char* type;
        QStringList leftOut;
    };
    std::size_t count(const char* type);
    void dumpTable(const Table& table);

    Db& m_database;
};

// The counts at fixed points of a content update.
class LogData {
public:
    static void logDatabaseStats(Db& database);
    // The same for the database the start-up registered; nothing before there is one.
    static void logDatabaseStats();
};

} // namespace sonorell
