// The internal values page over the application's wiring: the user holder on the loopback back
// end, the encrypted database with a fixture alias, the download service's disk check.
#include "common/models/alias/installed_content_fixture.h"
#include "support/app_harness.h"
#include "support/gui/widget_render.h"
#include "widgets/dialogs/dialog_test_support.h"

#include "common/blocs/user/user_bloc.h"
#include "common/constants/defaults.h"
#include "common/data_providers/alias/db_alias_data_provider.h"
#include "common/data_providers/device_info/device_id_storage.h"
#include "common/models/music_asset/music_asset.h"
#include "common/persistence/db.h"
#include "common/repositories/user/i_user_repository.h"
#include "common/services/download/free_disk_space_override.h"
#include "common/services/download/i_download_service.h"
#include "common/utils/logging/database_dumper.h"
#include "common/utils/task_utils.h"
#include "common/widgets/buttons/my_icon_button.h"
#include "common/widgets/dialogs/dialog_title.h"
#include "common/widgets/dialogs/popup_dialog_layout.h"
#include "core/global_data/global_data.h"
#include "common/widgets/dialogs/snack_bar.h"
#include "common/widgets/tabs/my_tab_bar.h"
#include "common/widgets/tabs/my_tab_view.h"
#include "features/drawer/view/dev_menu/database_summary_widget.h"
#include "features/drawer/view/dev_menu/dev_list_tile.h"
#include "features/drawer/view/dev_menu/internal_values_screen.h"
#include "features/drawer/view/dev_menu/sr_internal_values_screen.h"
#include "utils/service_locator/service_locator.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// Each test gets its own running application and a window, but the page is built late, by open(),
// so that a test can first sign in, store aliases or fill the history. The disk measurement given
// to the page hangs on gate, which lets a test look at the pending state for as long as it needs
// and end it when it wants.
class InternalValuesAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness.start();
        // The override and the playlist values are reached through free functions and outlive a
        // fixture object, so they are cleared before and after a test. A 500 left behind by one
        // test would add lines to the disk texts that the next one compares.
        freeDiskSpaceOverrideMB().reset();
        resetMusicPlaylistValuesForTesting();
    }
    void TearDown() override
    {
        // A dialog leaves the layer through the event loop, so the events are drained after each
        // close. Without that the route count need not have fallen when the loop looks at it
        // again.
        while (window.layer()->routeCount() > 0) {
            window.top()->close();
            drainDialogEvents();
        }
        // The page goes before the gate that its measurement may still wait for, and both go while
        // the application runs. Deleting a child widget also takes it out of window.host, so it is
        // not deleted twice. Where open() was not called, page is null and the delete does
        // nothing.
        delete page;
        delete gate;
        harness.settle();
        harness.stop();
        freeDiskSpaceOverrideMB().reset();
        resetMusicPlaylistValuesForTesting();
    }

    // The page with a disk measurement that ends with `measured` when the gate is renamed.
    InternalValuesScreen& open()
    {
        page = new InternalValuesScreen(
            harness.childScope(),
            [this]() -> QCoro::Task<std::optional<double>> {
                // Qt emits this signal when the name really changes. The gate starts without a
                // name, so setting a non-empty one ends the wait.
                co_await qCoro(gate, &QObject::objectNameChanged);
                // Read after the wait, not when the page is built, so a test may change the value
                // until it renames the gate.
                co_return measured;
            },
            &window.host);
        page->resize(window.host.size());
        page->show();
        // Loading ends although the gate has not been renamed: the page does not hold back its
        // content for the disk measurement.
        EXPECT_TRUE(harness.runUntil([&] { return !page->isLoading(); }));
        drainDialogEvents();
        return *page;
    }
    void saveOverride(const QString& text)
    {
        tap(page->overrideButton());
        auto* field = window.top()->content()->findChild<QLineEdit*>(QStringLiteral("override_field"));
        // In a helper this leaves the helper alone; the calling test runs on and meets its own
        // checks next.
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->placeholderText(), QStringLiteral("leave empty to reset"));
        field->setText(text);
        tap(labelled(window.top()->content(), QStringLiteral("Save")));
        harness.settle();
    }
    QString subtitle(const char* title)
    {
        // The line must be on the page: line() gives null for a title that is not shown, as for
        // the device ID before the sign-in.
        return page->line(QString::fromLatin1(title))->subtitleLabel()->text();
    }

    AppHarness harness;
    DialogWindow window { { 600, 900 } };
    QObject* gate = new QObject();
    // The fraction tells rounding down from rounding to nearest: 2048.9 has to appear as 2048,
    // where the nearest whole number is 2049.
    std::optional<double> measured = 2048.9;
    InternalValuesScreen* page = nullptr;
};

TEST_F(InternalValuesAppTest, TheUserBlockFollowsTheSignInAndItsSubtitlesCopy)
{
    // Opened before the sign-in on purpose, so the same page object has to replace its user block
    // when the state changes.
    InternalValuesScreen& values = open();
    EXPECT_NE(values.findChild<QLabel*>(QStringLiteral("no_user_information")), nullptr);
    EXPECT_EQ(values.line(QStringLiteral("Device ID")), nullptr);

    ASSERT_TRUE(harness.signInAnonymously());
    harness.settle();
    const User user = std::get<UserLoggedInState>(harness.get<UserBloc>()->state()).user;
    EXPECT_EQ(subtitle("Device ID"), DeviceIdStorage::deviceId().value_or(QString()));
    EXPECT_EQ(subtitle("Logging Status"), QStringLiteral("Anonymous"));
    EXPECT_EQ(
        subtitle("Username / Email"), user.userName().value_or(QString()) + QLatin1Char('/') + user.email());
    saveToGalleryInBothPalettes(window.host, QStringLiteral("internal_values_page"));

    // What is copied is not always what is shown: the user line reads name, slash and email, but a
    // click on it copies the email alone.
    const struct {
        const char* title;
        QString copied;
    } copies[] = { { "Logging Status", QStringLiteral("Anonymous") }, { "Username / Email", user.email() },
        { "Device ID", *DeviceIdStorage::deviceId() },
        { "Database Path", GlobalData::instance().filePaths.databasePath } };
    for (const auto& c : copies) {
        // Emptied for each line, so that a text left by the line before cannot pass for a fresh
        // copy.
        QGuiApplication::clipboard()->clear();
        QTest::mouseClick(values.line(QString::fromLatin1(c.title))->subtitleLabel(), Qt::LeftButton);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), c.copied) << c.title;
        ASSERT_NE(SnackBar::current(&window.host), nullptr);
        EXPECT_EQ(SnackBar::current(&window.host)->text(), QStringLiteral("Copied to clipboard"));
    }
}

TEST_F(InternalValuesAppTest, TheOverrideActsAtOnceAlsoWhileTheMeasurementIsPending)
{
    ASSERT_TRUE(harness.signInAnonymously());
    InternalValuesScreen& values = open();
    // With neither a measurement nor an override there is no figure to offer, so the system and
    // available lines are both left out.
    EXPECT_EQ(values.freeDiskSpaceTexts(), QStringList { QStringLiteral("Override: none") });

    saveOverride(QStringLiteral("500"));
    // The override is enough for an available figure; the system line still waits for the gate.
    EXPECT_EQ(values.freeDiskSpaceTexts(),
        (QStringList { QStringLiteral("Override: 500"), QStringLiteral("Available Disk Space: 500 MB") }));
    // The service is asked directly, past the page, to show that the dialog's value reaches the
    // check that downloads use.
    const DiskSpaceCheck check = waitForTask(harness.get<IDownloadService>()->ensureEnoughSpace(1024 * 1024));
    EXPECT_EQ(check.diskSpace.availableMB, 500);

    // The dialog shows the override; an empty text or no whole number clears it.
    for (const QString& text : { QString(), QStringLiteral("abc"), QStringLiteral("12.5") }) {
        // Set anew in each round, so that clearing has something to clear. Otherwise the second
        // and third texts would find no override and pass without any effect.
        saveOverride(QStringLiteral("700"));
        tap(values.overrideButton());
        auto* field = window.top()->content()->findChild<QLineEdit*>(QStringLiteral("override_field"));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->text(), QStringLiteral("700"));
        EXPECT_EQ(qobject_cast<PopupDialogLayout*>(window.top()->content())->dialogTitle()->title(),
            QStringLiteral("Override Free Disk Space (MB)"));
        window.top()->close();
        drainDialogEvents();
        saveOverride(text);
        EXPECT_EQ(values.freeDiskSpaceTexts(), QStringList { QStringLiteral("Override: none") })
            << text.toStdString();
        EXPECT_FALSE(freeDiskSpaceOverrideMB().has_value());
    }

    // The measurement ends: rounded down.
    gate->setObjectName(QStringLiteral("measured"));
    ASSERT_TRUE(harness.runUntil([&] { return values.freeDiskSpaceTexts().size() == 3; }));
    // Without an override the available figure falls back to the measured one, so 2048.9 gives
    // 2048 in both lines.
    EXPECT_EQ(values.freeDiskSpaceTexts(),
        (QStringList { QStringLiteral("System: 2048 MB"), QStringLiteral("Override: none"),
            QStringLiteral("Available Disk Space: 2048 MB") }));
}

TEST_F(InternalValuesAppTest, HistoryNamesComeFromTheDatabaseByPositionAndTheSummaryNamesTheUser)
{
    const std::shared_ptr<DbAliasDataProvider> aliases = DbAliasDataProvider::instance();
    waitForTask(aliases->create(Alias(aliasModel(QStringLiteral("M-KNOWN"), 21, QStringLiteral("PC-M-KNOWN")),
        std::make_shared<const MusicAsset>(
            InstalledVariants::music(QStringLiteral("0b000000-0000-4000-8000-000000000001"), 21)))));
    // One id has a stored alias and the other has none. Leaving out the missing one, or changing
    // the order, would put a name beside the wrong id or shorten the list.
    musicPlaylistValues().musicHistory = { QStringLiteral("M-KNOWN"), QStringLiteral("M-GONE") };
    ASSERT_TRUE(harness.signInAnonymously());

    InternalValuesScreen& values = open();
    QStringList titles;
    QStringList names;
    for (DevListTile* line : values.historyLines()) {
        titles << line->titleLabel()->text();
        names << line->subtitleLabel()->text();
    }
    EXPECT_EQ(titles, (QStringList { QStringLiteral("M-KNOWN"), QStringLiteral("M-GONE") }));
    EXPECT_EQ(
        names, (QStringList { QStringLiteral("Name M-KNOWN"), QStringLiteral("Unknown Alias ID M-GONE") }));

    // The expected text is put together from the same user and the same database as the widget's,
    // so the test needs no fixed row counts.
    const User user = waitForTask(harness.get<IUserRepository>()->getCurrentUser());
    const std::shared_ptr<Db> db = ServiceLocator::instance().get<Db>();
    const QString expected = QStringLiteral("User: ") + user.userName().value_or(QString())
        + QStringLiteral("\nEmail: ") + user.email() + QStringLiteral("\nDatabase:\n")
        + DatabaseDumper(*db).getStatisticsString();
    auto* summary = values.findChild<DatabaseSummaryWidget*>();
    ASSERT_NE(summary, nullptr);
    // The summary loads by itself; open() has waited for the page alone.
    ASSERT_TRUE(harness.runUntil([&] { return !summary->isLoading(); }));
    EXPECT_EQ(summary->text()->text(), expected);
    EXPECT_EQ(summary->text()->font().pixelSize(), 13);
}

TEST_F(InternalValuesAppTest, TheScreenShowsThreeIconTabs)
{
    auto* screen = new SRInternalValuesScreen(harness.childScope());
    // Started without waiting, as the route stays open during the checks. TearDown closes it with
    // the other routes.
    startDetached(PageScaffold::push(&window.host, screen));
    drainDialogEvents();
    EXPECT_EQ(screen->titleLabel()->text(), QStringLiteral("Internals Values"));
    EXPECT_TRUE(screen->tabs()->tabBar()->glyphTabs());
    // The picture below should show the loaded values, not the loading state.
    ASSERT_TRUE(harness.runUntil([&] { return !screen->valuesPage()->isLoading(); }));
    saveToGalleryInBothPalettes(window.host, QStringLiteral("internal_values_tabs"));
}

} // namespace
