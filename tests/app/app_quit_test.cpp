// Ending the program as a person does, with the window's close button or a Quit button, while a
// package download still waits for its host: Qt's own loop runs and quits, then the application
// object goes as the program's entry lets it go.
#include "app_program_walk.h"

#include "common/data_providers/file_manager/i_file_manager.h"
#include "common/services/download/download_manager.h"
#include "common/utils/task_utils.h"
#include "common/utils/util.h"
#include "platform/process_exit.h"
#include "support/ready_package.h"

#include <QDir>
#include <QTimer>

namespace sonorell::tests {
namespace {

using namespace std::chrono_literals;

class AppQuitTest : public AppProgramWalk {
protected:
    // Starts a download whose host holds the package's rest back, and leaves it running.
    void startHeldDownload()
    {
        harness().startUp();
        harness().hostPackages({ { ReadyPackage::of(ReadyPackage::Kind::location), QStringLiteral("Location"),
            1, QStringLiteral("Sea"), {}, m_gate } });
        startProgram();
        ASSERT_TRUE(click(QStringLiteral("Download"))) << shownTexts();
        ASSERT_TRUE(click(QStringLiteral("ACCEPT & CONTINUE"))) << shownTexts();
        const std::shared_ptr<DownloadManager> manager = harness().get<DownloadManager>();
        ASSERT_TRUE(runUntil([&manager] {
            return manager->activeDownloads().size() == 1 && !manager->lastProgress().isEmpty();
        })) << shownTexts();
        ASSERT_EQ(partsReceived().size(), 1);
        m_manager = manager;
    }

    // Read anew each time: a QDir keeps the listing it read first.
    QStringList partsReceived()
    {
        return QDir(harness().get<IDownloadFileManager>()->rootPath())
            .entryList({ QStringLiteral("_chunk_*") }, QDir::Files);
    }

    // Qt's loop as the program runs it, started with the quit; should it never quit, the test ends
    // it with another code.
    static int runLoopQuittingWith(const std::function<void()>& quit)
    {
        QTimer::singleShot(0, quit);
        QTimer stuck;
        stuck.setSingleShot(true);
        QObject::connect(&stuck, &QTimer::timeout, [] { QCoreApplication::exit(2); });
        stuck.start(20s);
        const int code = QApplication::exec();
        stuck.stop();
        return code;
    }

    // The host sends the package's first bytes and never the rest.
    const std::shared_ptr<ResponseGate> m_gate = std::make_shared<ResponseGate>();
    std::weak_ptr<DownloadManager> m_manager;
};

// The Quit and restart buttons go through killApp, the answers that end a start through
// shutDown; neither closes a window.
class AppQuitButtonTest : public AppQuitTest, public ::testing::WithParamInterface<bool> { };

TEST_P(AppQuitButtonTest, QuittingDuringADownloadEndsItsTransferBeforeTheLoopReturns)
{
    const bool killApp = GetParam();
    startHeldDownload();
    if (HasFatalFailure()) {
        return;
    }
    // The program's own exit, which leaves the loop, in place of the fixture's recorder.
    harness().exits().then = std::make_shared<ProcessExit>();
    EXPECT_EQ(
        runLoopQuittingWith([killApp] { startDetached(killApp ? Util::killApp() : Util::shutDown()); }), 0);

    // The loop has returned and turns no more: what it did not end stays unended.
    ASSERT_FALSE(m_manager.expired());
    EXPECT_TRUE(m_manager.lock()->activeDownloads().isEmpty());
    EXPECT_TRUE(partsReceived().isEmpty()) << partsReceived().join(QLatin1Char(' ')).toStdString();
    delete app;
    EXPECT_TRUE(m_manager.expired());
}

INSTANTIATE_TEST_SUITE_P(QuitPaths, AppQuitButtonTest, ::testing::Values(true, false),
    [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "KillApp" : "ShutDown"; });

TEST_F(AppQuitTest, QuittingDuringADownloadEndsItsTransferBeforeTheLoopReturns)
{
    // The host sends the package's first bytes and never the rest.
    const auto gate = std::make_shared<ResponseGate>();
    harness().startUp();
    harness().hostPackages({ { ReadyPackage::of(ReadyPackage::Kind::location), QStringLiteral("Location"), 1,
        QStringLiteral("Sea"), {}, gate } });
    startProgram();
    ASSERT_TRUE(click(QStringLiteral("Download"))) << shownTexts();
    ASSERT_TRUE(click(QStringLiteral("ACCEPT & CONTINUE"))) << shownTexts();
    std::shared_ptr<DownloadManager> manager = harness().get<DownloadManager>();
    ASSERT_TRUE(runUntil([&manager] {
        return manager->activeDownloads().size() == 1 && !manager->lastProgress().isEmpty();
    })) << shownTexts();
    const QString downloads = harness().get<IDownloadFileManager>()->rootPath();
    // Read anew each time: a QDir keeps the listing it read first.
    const auto partsReceived
        = [&downloads] { return QDir(downloads).entryList({ QStringLiteral("_chunk_*") }, QDir::Files); };
    ASSERT_EQ(partsReceived().size(), 1);
    const std::weak_ptr<DownloadManager> released = manager;
    manager.reset();

    // Qt's loop as the program runs it; should it never quit, the test ends it with another code.
    QTimer::singleShot(0, &window, [this] { window.close(); });
    QTimer stuck;
    stuck.setSingleShot(true);
    QObject::connect(&stuck, &QTimer::timeout, [] { QCoreApplication::exit(2); });
    stuck.start(20s);
    EXPECT_EQ(QApplication::exec(), 0);
    stuck.stop();

    // The loop has returned and turns no more: what it did not end stays unended.
    ASSERT_FALSE(released.expired());
    EXPECT_TRUE(released.lock()->activeDownloads().isEmpty());
    EXPECT_TRUE(partsReceived().isEmpty()) << partsReceived().join(QLatin1Char(' ')).toStdString();
    // The program's entry then lets the application object go, with no turn of the loop after:
    // nothing holds the download side, and with it the network connection, any longer.
    delete app;
    EXPECT_TRUE(released.expired());
}

} // namespace
} // namespace sonorell::tests
