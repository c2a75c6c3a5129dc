// The developer menu's music-map download over the application's wiring: the encrypted database
// the start-up opened, the downloads folder of the test profile and the harness's clock.
#include "support/app_harness.h"
#include "widgets/dialogs/dialog_test_support.h"

#include "common/models/locsit_music_map/locsit_music_map_schema.h"
#include "common/persistence/db.h"
#include "common/utils/task_utils.h"
#include "common/widgets/dialogs/alert_dialogs.h"
#include "features/drawer/view/dev_menu/srmap_download.h"
#include "utils/service_locator/service_locator.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

TEST(SRMapCsvDownloadAppTest, WritesTheTableIntoTheDownloadsFolderAndSaysWhere)
{
    AppHarness harness;
    harness.start();
    const std::shared_ptr<Db> db = ServiceLocator::instance().get<Db>();
    // The table is emptied first, so the row added here is the only one the export can hold. Its
    // last field is left unset to show how a missing value is written.
    db->write([&] {
        db->deleteAll<LocSitMusicMapSchema>();
        db->add(LocSitMusicMapSchema(QStringLiteral("L-1"), QStringLiteral("relaxed"), QStringLiteral("M-1"),
            0.5, QStringLiteral("Harbour"), std::nullopt));
    });
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    ASSERT_TRUE(QDir().mkpath(downloads));
    DialogWindow window;

    std::optional<QString> path;
    // The lambda is a coroutine without captures: its arguments are copied into the coroutine
    // frame, while captures would die with the temporary lambda at the end of this statement. Only
    // the reference to path points outside, so path has to outlive the run.
    startDetached([](QWidget* context, std::shared_ptr<const AppScope> scope,
                      std::optional<QString>& out) -> QCoro::Task<void> {
        auto downloading = SRMapDownload::downloadCSV(context, std::move(scope));
        out = co_await std::move(downloading);
    }(&window.host, harness.scope(), path));
    drainDialogEvents();

    auto* dialog = qobject_cast<AlertDialog*>(window.top()->content());
    ASSERT_NE(dialog, nullptr);
    // The expected name is built from the harness's clock, to the second and in local time. It
    // matches only while that clock is not advanced between the download and this line.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(harness.timers()->now().count(), Qt::LocalTime);
    const QString expected = downloads + QStringLiteral("/srmap_export_")
        + now.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")) + QStringLiteral(".csv");
    EXPECT_EQ(dialog->titleLabel()->text(), QStringLiteral("SRMAP downloaded"));
    EXPECT_EQ(dialog->bodyLabel()->text(), QStringLiteral("Data save in:\n") + expected);
    QFile file(expected);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The leading line break proves that another line stands before the row. Texts are quoted, the
    // number 0.5 is not, and the unset field comes out as an empty pair of quotes.
    EXPECT_TRUE(file.readAll().endsWith("\n\"L-1\",\"relaxed\",\"M-1\",0.5,\"Harbour\",\"\"\n"));

    tap(labelled(dialog, QStringLiteral("OK")));
    EXPECT_EQ(window.layer()->routeCount(), 0);
    EXPECT_EQ(path, expected);
    QFile::remove(expected);
    harness.stop();
}

} // namespace
