/*
 * Checks both answers to the database reset question against a real database file created by the
 * program's start-up. The fixture opens the dialog and remembers the file's path; a tap on a
 * button then leads to a usage report, a deletion and a recorded exit code, or to none of them.
 * Exits are recorded by the harness, so the test can inspect the files afterwards.
 */
#include "support/app_harness.h"
#include "support/recording_exit.h"
#include "support/usage_recorder.h"
#include "widgets/dialogs/dialog_test_support.h"

#include "common/services/usage_tracking/usage_tracker.h"
#include "common/utils/task_utils.h"
#include "common/widgets/dialogs/alert_dialogs.h"
#include "core/global_data/global_data.h"
#include "features/drawer/view/advanced/reset_database_dialog.h"

#include <QFile>
#include <QLabel>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// The reset question over the program after its start-up, on its encrypted database file.
class AdvancedResetDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness.start();
        UsageTracker::instance().registerApplication(usage);
        database = GlobalData::instance().filePaths.databasePath;
        // Without this, a missing file could pass for a deleted one later.
        ASSERT_TRUE(QFile::exists(database));
        startDetached(ResetDatabaseDialog::open(&window.host));
        drainDialogEvents();
        dialog = qobject_cast<AlertDialog*>(window.top()->content());
        ASSERT_NE(dialog, nullptr);
    }

    void TearDown() override
    {
        while (window.layer()->routeCount() > 0) {
            window.top()->close();
            drainDialogEvents();
        }
        harness.stop();
    }

    AppHarness harness;
    // Refers into the harness, which therefore has to be declared before it.
    RecordingExit& exit = harness.exits();
    std::shared_ptr<sonorell::testing::RecordingApplication> usage
        = std::make_shared<sonorell::testing::RecordingApplication>();
    DialogWindow window;
    QString database;
    AlertDialog* dialog = nullptr;
};

TEST_F(AdvancedResetDatabaseTest, DeleteReportsThenDeletesTheDatabaseAndShutsDown)
{
    EXPECT_EQ(dialog->titleLabel()->text(), QStringLiteral("Database Reset"));
    EXPECT_EQ(dialog->bodyLabel()->text(), QStringLiteral("Are you sure you want to reset the database?"));
    // The main button leads, as in every dialog.
    EXPECT_EQ(buttonLabels(dialog), (QStringList { QStringLiteral("Delete"), QStringLiteral("Cancel") }));
    TextButtonBase* cancel = labelled(dialog, QStringLiteral("Cancel"));
    TextButtonBase* remove = labelled(dialog, QStringLiteral("Delete"));
    // QRect::right() is left + width - 1, hence the extra 1: a button at 10 with a width of 80 has
    // its right at 89, and a neighbour at 98 leaves 98 - 89 - 1 = 8 pixels.
    EXPECT_EQ(cancel->geometry().left() - remove->geometry().right() - 1, ResetDatabaseDialog::kActionGap);

    tap(remove);
    // A timeout is not checked here; the exit codes below would then be empty and fail.
    harness.runUntil([&] { return !exit.codes.isEmpty(); });

    EXPECT_EQ(usage->record, QStringList { QStringLiteral("ResetDatabase") });
    EXPECT_FALSE(QFile::exists(database));
    // SQLite's write-ahead log can hold data of its own, so it has to go together with the main
    // file.
    EXPECT_FALSE(QFile::exists(database + QStringLiteral("-wal")));
    EXPECT_EQ(exit.codes, QList<int> { 0 });
}

TEST_F(AdvancedResetDatabaseTest, CancelClosesAndKeepsTheDatabase)
{
    tap(labelled(dialog, QStringLiteral("Cancel")));
    harness.settle();

    EXPECT_EQ(window.layer()->routeCount(), 0);
    EXPECT_TRUE(QFile::exists(database));
    EXPECT_TRUE(usage->record.isEmpty());
    EXPECT_TRUE(exit.codes.isEmpty());
}

} // namespace
