// The developer screens around the build and the device id over the application's wiring.
#include "support/app_harness.h"
#include "support/gui/widget_render.h"
#include "support/log_capture.h"
#include "widgets/dialogs/dialog_test_support.h"

#include "common/data_providers/build_info_provider/build_info_provider.h"
#include "common/data_providers/device_info/device_id_storage.h"
#include "common/utils/task_utils.h"
#include "common/widgets/buttons/round_text_button.h"
#include "common/widgets/dialogs/dialog_title.h"
#include "common/widgets/dialogs/popup_dialog_layout.h"
#include "common/widgets/dialogs/snack_bar.h"
#include "features/drawer/view/dev_menu/build_screen.h"
#include "features/drawer/view/dev_menu/change_orrin_id_screen.h"
#include "common/widgets/dialogs/snack_bar_messenger.h"
#include "app/view/sr_router.h"

#include <QLabel>
#include <QRegularExpression>
#include <QTableWidget>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// Drives two developer screens, one that replaces the stored device id and one that lists the
// build facts, and checks that both agree with DeviceIdStorage and BuildInfoProvider. SetUp starts
// the harness before taking a child scope from it, and screens opened on window.host are reached
// through window.top(). The helper changeId runs one whole change and hands back the id read from
// the snack bar, which the first test compares with the storage, the log and the table. TearDown
// closes leftover routes before the harness stops.
class BuildInfoAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness.start();
        SRRouter::registerBuiltIns();
        scope = harness.childScope();
        // The messenger gets the same host that changeId later asks for its current snack bar.
        scope->provide<SnackBarMessenger>(
            std::make_shared<SnackBarMessenger>(&window.host, *harness.timers()));
    }
    void TearDown() override
    {
        // The first test ends with its build screen still open, so this loop has work to do. The
        // drain lets each closing be processed before the count is read again.
        while (window.layer()->routeCount() > 0) {
            window.top()->close();
            drainDialogEvents();
        }
        harness.stop();
    }

    // Opens the screen, presses its button and returns the id the snack bar names.
    QString changeId()
    {
        startDetached(ChangeOrrinIdScreen::open(&window.host, scope));
        drainDialogEvents();
        auto* screen = qobject_cast<ChangeOrrinIdScreen*>(window.top()->content());
        EXPECT_NE(screen, nullptr);
        // ASSERT_NE cannot be used in a function that returns a value, so this return keeps a null
        // screen from being used. The empty id then fails the caller's pattern.
        if (!screen) {
            return {};
        }
        EXPECT_EQ(screen->titleLabel()->text(), QStringLiteral("Change Orrin ID"));
        if (!galleryShown) {
            saveToGalleryInBothPalettes(window.host, QStringLiteral("build_info_change_orrin_id"));
            galleryShown = true;
        }
        tap(screen->changeButton());
        harness.settle();
        EXPECT_EQ(window.layer()->routeCount(), 0);
        const SnackBar* bar = SnackBar::current(&window.host);
        EXPECT_NE(bar, nullptr);
        // The prefix is cut by its length of 15 characters without being compared. A differently
        // worded text would leave a remainder that the caller's pattern rejects.
        return bar ? bar->text().mid(QStringLiteral("New device id: ").size()) : QString();
    }

    static QString fact(const OrderedTextMap& facts, const QString& key)
    {
        for (const auto& [name, value] : facts) {
            if (name == key) {
                return value.toString();
            }
        }
        return {};
    }

    // Members are destroyed in reverse order: the scope goes before the window and the harness,
    // and the log goes last.
    InitialisedLogCapture log;
    AppHarness harness;
    DialogWindow window { { 800, 900 } };
    std::shared_ptr<AppScope> scope;
    bool galleryShown = false;
};

TEST_F(BuildInfoAppTest, TwoChangesGiveTwoLowerCaseTimeBasedIdsShownAtOnceInTheBuildFacts)
{
    const QString machineId = DeviceIdStorage::deviceId().value_or(QString());
    ASSERT_FALSE(machineId.isEmpty());

    const QString first = changeId();
    const QString second = changeId();

    // The third group must start with 1, the version digit, as in
    // 6ba7b810-9dad-11d1-80b4-00c04fd430c8. An upper-case digit or any extra text fails the match.
    const QRegularExpression versionOne(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-1[0-9a-f]{3}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    EXPECT_TRUE(versionOne.match(first).hasMatch()) << first.toStdString();
    EXPECT_TRUE(versionOne.match(second).hasMatch()) << second.toStdString();
    EXPECT_NE(first, second);
    EXPECT_EQ(DeviceIdStorage::deviceId(), second);
    // The whole list is compared, so the second change must name the first one's new id as its old
    // id, and no other message may contain " ID: ".
    EXPECT_EQ(log.messagesContaining(QStringLiteral(" ID: ")),
        (QStringList { QStringLiteral("[General] Old ID: ") + machineId,
            QStringLiteral("[General] New ID: ") + first, QStringLiteral("[General] Old ID: ") + first,
            QStringLiteral("[General] New ID: ") + second }));

    EXPECT_EQ(
        fact(waitForTask(BuildInfoProvider::instance().getBuildInfo()), QStringLiteral("OrrinDeviceid")),
        second);
    startDetached(BuildScreen::open(&window.host));
    drainDialogEvents();
    auto* screen = qobject_cast<BuildScreen*>(window.top()->content());
    ASSERT_NE(screen, nullptr);
    harness.settle();
    QTableWidget* table = screen->table();
    int row = 0;
    while (row < table->rowCount() && table->item(row, 0)->text() != QLatin1String("OrrinDeviceid")) {
        ++row;
    }
    // A missing key leaves row equal to the row count, so this stops the test before a null item
    // is used below.
    ASSERT_LT(row, table->rowCount());
    EXPECT_EQ(table->item(row, 1)->text(), second);
}

TEST_F(BuildInfoAppTest, TheBuildFactsInTheirOrderWithValuesRightAlignedAndTallRowsWhenNarrow)
{
    BuildScreen screen;
    EXPECT_TRUE(screen.isLoading());
    waitForTask(screen.load());
    const OrderedTextMap facts = waitForTask(BuildInfoProvider::instance().getBuildInfo());
    QTableWidget* table = screen.table();
    ASSERT_EQ(table->rowCount(), facts.size());
    for (int row = 0; row < table->rowCount(); ++row) {
        EXPECT_EQ(table->item(row, 0)->text(), facts[row].first);
        EXPECT_EQ(table->item(row, 1)->text(), facts[row].second.toString());
        EXPECT_EQ(table->item(row, 1)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
        EXPECT_EQ(table->item(row, 1)->font().pointSize(), 12);
    }
    EXPECT_EQ(screen.dialog()->dialogTitle()->title(), QStringLiteral("Build Information"));

    screen.resize(360, 800);
    screen.show();
    drainDialogEvents();
    EXPECT_EQ(table->rowHeight(0), BuildScreen::kNarrowRowHeight);
    screen.resize(800, 800);
    drainDialogEvents();
    EXPECT_LT(table->rowHeight(0), BuildScreen::kNarrowRowHeight);
    saveToGalleryInBothPalettes(screen, QStringLiteral("build_info_screen"));

    // The text can only count as visible because the screen itself was shown above.
    screen.showFacts(std::nullopt);
    EXPECT_TRUE(screen.emptyText()->isVisible());
    EXPECT_EQ(screen.emptyText()->text(), QStringLiteral("No build information available."));
}

} // namespace
