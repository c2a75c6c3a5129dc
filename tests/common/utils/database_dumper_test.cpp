/*
 * Fills a temporary database with two users and checks the textual views of it: the count per
 * table, as a string and as a log message, and the full dump written to the log. Log output is
 * read back through a capture that is created before the logging call, since the messages are
 * taken from it afterwards.
 */
#include "common/models/user/user_schema.h"
#include "common/utils/logging/database_dumper.h"
#include "common/utils/task_utils.h"
#include "support/log_capture.h"
#include "support/temp_db.h"

#include <gtest/gtest.h>

using namespace sonorell;

namespace {

std::unique_ptr<Db> openWithUsers(const tests::TempDb& temp)
{
    auto db = Db::open(temp.config({UserSchema::schema()}));
    db->write([&] {
        // The comma in this name matters to the dump test, which expects it to come out as a
        // semicolon.
        db->add(UserSchema(QStringLiteral("u1"), QStringLiteral("a@example.test"), QStringLiteral("Ann, the GM"), false,
                           QDateTime::fromMSecsSinceEpoch(0, Qt::UTC)));
        db->add(UserSchema(QStringLiteral("u2"), QStringLiteral("b@example.test"), QStringLiteral("Bo"), true,
                           QDateTime::fromMSecsSinceEpoch(1000, Qt::UTC)));
    });
    return db;
}

} // namespace

TEST(DatabaseDumper, StatisticsCountEveryTableInOrder)
{
    tests::TempDb temp;
    auto db = openWithUsers(temp);
    // Skipping empty parts drops the piece a closing line break would leave, so the size is the
    // number of tables.
    const QStringList lines = DatabaseDumper(*db).getStatisticsString().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines.first(), QStringLiteral("  Schema ALIAS  :    0 items"));
    EXPECT_EQ(lines.at(8), QStringLiteral("  Schema LOCSITMUSICMAP  :    0 items"));
    EXPECT_EQ(lines.last(), QStringLiteral("  Schema USER  :    2 items"));

    tests::InitialisedLogCapture capture;
    LogData::logDatabaseStats(*db);
    const QStringList logged = capture.messages();
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged.first().startsWith(QStringLiteral("[Realm] Database stats   : \n  Schema ALIAS")));
}

TEST(DatabaseDumper, DumpWritesEachTableThenTheCounts)
{
    tests::TempDb temp;
    auto db = openWithUsers(temp);
    tests::InitialisedLogCapture capture;
    // The dump is a task and has to be finished before its messages are read.
    waitForTask(DatabaseDumper(*db).dump());
    const QStringList lines = capture.messages();
    qsizetype userDump = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines.at(i).startsWith(QStringLiteral("[General] Start dumping table User\n"))) {
            userDump = i;
        }
    }
    // Stops here if the heading was not found, because -1 is no valid index for at().
    ASSERT_GE(userDump, 0);
    const QStringList items = lines.at(userDump).split(QLatin1Char('\n'));
    // One message holds the whole table: the heading and a line for each of the two users.
    ASSERT_EQ(items.size(), 3);
    EXPECT_TRUE(items.at(1).startsWith(QStringLiteral("USER ITEM: {id: u1; ")));
    EXPECT_TRUE(items.at(1).contains(QStringLiteral("Ann; the GM"))) << "commas become semicolons";
    EXPECT_EQ(lines.at(userDump + 1), QStringLiteral("[General] USER ITEMS COUNT: 2"));
    EXPECT_EQ(lines.at(userDump + 2), QStringLiteral("[General] End dumping table User ------------------------------"));
    EXPECT_EQ(lines.last(), QStringLiteral("[General] USER items count: 2"));
    EXPECT_TRUE(lines.contains(QStringLiteral("[General] LOCSITMUSICMAP items count: 0")));
}
