// A second program for the tests of a move aside while another program starts: it opens a
// database as the start-up's second open does (a file it cannot read or would have to migrate is
// moved aside), tells each step of the move on its standard output ("step <name>"), and stands
// still before one of them ("at <name>") for the given time, or until it is killed. Where
// "renames" is given, hard links are refused as on a file system without them. Then it says
// "moved <kept path>" and keeps the library open until its standard input ends; or it says
// "failed <error>" and ends with exit code 1.
//
//   db_move_aside_helper <database path> <step to stand before, -1 for none> <milliseconds>
//                        links|renames
//
// Two more ways of standing in another program's way: "hold-lock" takes the library's lock as an
// open does, says "held", keeps it for the given time (or until it is killed), lets it go and
// ends; "write" opens the library, says "writing" inside a write transaction that it keeps open
// for the given time, says "written" and keeps the library open until its standard input ends.
//
//   db_move_aside_helper hold-lock|write <database path> <milliseconds>
//
// And "probe" asks, as a move aside does, whether another program has the library open, says
// "in use" or "free" and ends; "migrate" opens a library that waits for its migration, stands
// still before its copy made ahead of the migration is synced ("at sync backup") for the given
// time, or until it is killed, then says "migrated" and ends.
//
//   db_move_aside_helper probe <database path>
//   db_move_aside_helper migrate <database path> <milliseconds>
#include "common/models/universe/universe_schema.h"
#include "common/persistence/db.h"
#include "common/persistence/db_move_aside.h"
#include "core/startup/db_startup.h"
#include "support/temp_db.h"

#include <QCoreApplication>
#include <QStringList>
#include <QThread>

#include <cstdio>

using namespace sonorell;

namespace {

void say(const QString& line)
{
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 4 && arguments.at(1) == QStringLiteral("hold-lock")) {
        const dbfiles::FilesLock lock(arguments.at(2));
        say(QStringLiteral("held"));
        QThread::msleep(arguments.at(3).toULong());
        return 0;
    }
    if (arguments.size() == 3 && arguments.at(1) == QStringLiteral("probe")) {
        try {
            say(dbfiles::isOpenElsewhere(arguments.at(2)) ? QStringLiteral("in use")
                                                          : QStringLiteral("free"));
        } catch (...) {
            say(QStringLiteral("failed ") + errorText(std::current_exception()));
            return 1;
        }
        return 0;
    }
    if (arguments.size() == 4 && arguments.at(1) == QStringLiteral("migrate")) {
        dbfiles::setMoveStepHookForTesting([&](const QString& step) {
            if (step == QStringLiteral("sync backup")) {
                say(QStringLiteral("at ") + step);
                QThread::msleep(arguments.at(3).toULong());
            }
            return true;
        });
        DbConfiguration configuration;
        configuration.schemas = DbStartup::latestSchemaList();
        configuration.path = arguments.at(2);
        configuration.schemaVersion = DbStartup::kLatestVersion;
        configuration.key = tests::TempDb::key();
        configuration.migration = [](DbMigration&, int) {};
        Db::open(configuration);
        say(QStringLiteral("migrated"));
        return 0;
    }
    if (arguments.size() == 4 && arguments.at(1) == QStringLiteral("write")) {
        DbConfiguration configuration;
        configuration.schemas = DbStartup::latestSchemaList();
        configuration.path = arguments.at(2);
        configuration.schemaVersion = DbStartup::kLatestVersion;
        configuration.key = tests::TempDb::key();
        const auto db = Db::open(configuration);
        db->write([&] {
            db->add(UniverseSchema(
                QStringLiteral("Other"), 4, std::nullopt, std::nullopt, {}, QStringLiteral("Fantasy")));
            say(QStringLiteral("writing"));
            QThread::msleep(arguments.at(3).toULong());
        });
        say(QStringLiteral("written"));
        while (std::fgetc(stdin) != EOF) { }
        return 0;
    }
    if (arguments.size() != 5) {
        std::fprintf(stderr, "usage: db_move_aside_helper <path> <step> <milliseconds> links|renames\n");
        return 2;
    }
    const int standBefore = arguments.at(2).toInt();
    const unsigned long standMs = arguments.at(3).toULong();
    const bool links = arguments.at(4) == QStringLiteral("links");
    int steps = 0;
    dbfiles::setMoveStepHookForTesting([&](const QString& step) {
        say(QStringLiteral("step ") + step);
        if (steps++ == standBefore) {
            say(QStringLiteral("at ") + step);
            QThread::msleep(standMs);
        }
        return links || !step.startsWith(QStringLiteral("link"));
    });
    DbConfiguration configuration;
    configuration.schemas = DbStartup::latestSchemaList();
    configuration.path = arguments.at(1);
    configuration.schemaVersion = DbStartup::kLatestVersion;
    configuration.key = tests::TempDb::key();
    configuration.moveAsideIfMigrationNeeded = true;
    configuration.moveAsideIfUnreadable = true;
    try {
        const auto db = Db::open(configuration);
        say(QStringLiteral("moved ") + db->movedAsidePath().value_or(QString()));
        // Runs on with the library open, as a started program does, until its input ends.
        while (std::fgetc(stdin) != EOF) { }
    } catch (...) {
        say(QStringLiteral("failed ") + errorText(std::current_exception()));
        return 1;
    }
    return 0;
}
