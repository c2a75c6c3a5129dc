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
    QStringList folders;
    SystemFileRevealer revealer(QDBusConnection::sessionBus(), [&](const QString& folder) {
        folders << folder;
        return UrlOpening::opened;
    });
    EXPECT_EQ(waitForTask(revealer.reveal(kFile)), UrlOpening::opened);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fileManager.shown.isEmpty(); }, 5000));
    ASSERT_EQ(fileManager.shown.size(), 1);
    // A file URL: blanks and "#" cannot be read as anything but the name.
    ASSERT_EQ(fileManager.shown.first().size(), 1);
    EXPECT_EQ(QUrl(fileManager.shown.first().first()).toLocalFile(), kFile);
    EXPECT_TRUE(folders.isEmpty());
}

// Without a file manager on the bus (or a bus) the folder opens; the caller learns what the
// opening came to, so it can name the file where nothing may show it.
TEST(SystemFileRevealer, OpensTheFolderWithoutAFileManagerOrABus)
{
    for (const bool withBus : { true, false }) {
        for (const UrlOpening opens : { UrlOpening::opened, UrlOpening::handedOn, UrlOpening::refused }) {
            QStringList folders;
            SystemFileRevealer revealer(
                withBus ? QDBusConnection::sessionBus() : noBus(), [&](const QString& folder) {
                    folders << folder;
                    return opens;
                });
            EXPECT_EQ(waitForTask(revealer.reveal(kFile)), opens) << withBus;
            EXPECT_EQ(folders, QStringList { QStringLiteral("/home/gm/.local/share/presets") }) << withBus;
        }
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
