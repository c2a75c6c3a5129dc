#include "platform/file_manager_service.h"
#include "platform/system_file_revealer.h"

#include "common/utils/task_utils.h"

#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace sonorell::tests {
namespace {

const QString kFile = QStringLiteral("/home/gm/.local/share/presets/a b#1.srpreset");

TEST(SystemFileRevealer, AsksTheDesktopsFileManagerToShowTheFile)
{
    FileManagerService fileManager;
    QList<QUrl> folders;
    SystemFileRevealer revealer(QDBusConnection::sessionBus(), [&](const QUrl& folder) {
        folders << folder;
        return true;
    });
    waitForTask(revealer.reveal(kFile));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fileManager.shown.isEmpty(); }, 5000));
    ASSERT_EQ(fileManager.shown.size(), 1);
    // A file URL: blanks and "#" cannot be read as anything but the name.
    ASSERT_EQ(fileManager.shown.first().size(), 1);
    EXPECT_EQ(QUrl(fileManager.shown.first().first()).toLocalFile(), kFile);
    EXPECT_TRUE(folders.isEmpty());
}

TEST(SystemFileRevealer, OpensTheFolderWithoutAFileManagerOrABus)
{
    for (const bool withBus : { true, false }) {
        QList<QUrl> folders;
        SystemFileRevealer revealer(
            withBus ? QDBusConnection::sessionBus() : noBus(), [&](const QUrl& folder) {
                folders << folder;
                return true;
            });
        waitForTask(revealer.reveal(kFile));
        EXPECT_EQ(
            folders, QList<QUrl> { QUrl::fromLocalFile(QStringLiteral("/home/gm/.local/share/presets")) })
            << withBus;
    }
}

TEST(SystemFileRevealer, GivesTheExplorerTheSelectSwitchAndAWindowsPath)
{
    EXPECT_EQ(SystemFileRevealer::explorerArguments(QStringLiteral("C:/Users/gm/AppData/presets/x.srpreset")),
        (QStringList {
            QStringLiteral("/select,"), QStringLiteral("C:\\Users\\gm\\AppData\\presets\\x.srpreset") }));
}

} // namespace
} // namespace sonorell::tests
