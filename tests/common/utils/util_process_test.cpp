#include "common/exception_handling/base_exception.h"
#include "common/utils/app_lifecycle_observer.h"
#include "common/utils/app_paths.h"
#include "common/utils/util.h"
#include "platform/network_information_connectivity.h"
#include "platform/system_debugger.h"
#include "support/recording_exit.h"
#include "utils/logger/logger.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

namespace sonorell {
namespace {

using tests::RecordingExit;

class FakeConnectivity : public IConnectivity {
public:
    explicit FakeConnectivity(QList<ConnectivityResult> kinds, bool fail = false) : m_kinds(std::move(kinds)), m_fail(fail) {}
    QCoro::Task<QList<ConnectivityResult>> checkConnectivity() override
    {
        if (m_fail) {
            throw SRException(QStringLiteral("connectivity service failed"));
        }
        co_return m_kinds;
    }

private:
    QList<ConnectivityResult> m_kinds;
    bool m_fail;
};

// The process's logger writes into a temporary documents folder, in developer mode so that
// trace lines reach the file too.
class UtilProcessTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_folder = new QTemporaryDir();
        const QString path = s_folder->path();
        setAppDirectorySource({[path] { return path; }, [path] { return path; }, [path] { return path; }});
        s_previousDeveloperSource = Util::setDeveloperModeSource([] { return true; });
        Logger::resetForTesting();
        QCoro::waitFor(Logger::init(nullptr));
    }

    static void TearDownTestSuite()
    {
        Logger::resetForTesting();
        Util::setDeveloperModeSource(std::move(s_previousDeveloperSource));
        setAppDirectorySource({});
        delete s_folder;
        s_folder = nullptr;
    }

    void SetUp() override
    {
        m_exit = std::make_shared<RecordingExit>();
        Util::setProcessExit(m_exit);
        Util::setUsageEventSink([this](const QString& event) { m_events << event; });
    }

    void TearDown() override
    {
        Util::setProcessExit({});
        Util::setUsageEventSink({});
        Util::setConnectivity({});
        Util::setDatabaseAccess({});
    }

    static QString logText()
    {
        QFile file(Logger::logPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Runs the queued work (no timers beyond zero delay are involved).
    void drainEventLoop()
    {
        for (int i = 0; i < 20 && m_exit->codes.isEmpty(); ++i) {
            QCoreApplication::processEvents();
        }
    }

    static inline QTemporaryDir* s_folder = nullptr;
    static inline std::function<bool()> s_previousDeveloperSource;
    std::shared_ptr<RecordingExit> m_exit;
    QStringList m_events;
};

TEST_F(UtilProcessTest, KillAppReportsAppExitLogsTheStackAndExitsFromAQueuedTask)
{
    QCoro::waitFor(Util::killApp());
    EXPECT_EQ(m_events, QStringList{QStringLiteral("AppExit")});
    EXPECT_TRUE(m_exit->codes.isEmpty()) << "the caller's step must finish before the exit";

    drainEventLoop();
    EXPECT_EQ(m_exit->codes, QList<int>{0});
    const QString log = logText();
    const qsizetype at = log.indexOf(QStringLiteral(" A I: Exit called from: "));
    ASSERT_GE(at, 0) << log.toStdString();
    EXPECT_TRUE(log.mid(at).contains(QStringLiteral("killApp"))) << "the stack names its caller";
}

TEST_F(UtilProcessTest, ShutDownLogsAndExitsWithoutUsageEvent)
{
    QCoro::waitFor(Util::shutDown());
    drainEventLoop();
    EXPECT_TRUE(m_events.isEmpty());
    EXPECT_EQ(m_exit->codes, QList<int>{0});
    EXPECT_TRUE(logText().contains(QStringLiteral(" A I: User forced shut down app")));
}

TEST_F(UtilProcessTest, DeleteDatabaseClosesThenDeletesTheFileAndItsCompanionsThenShutsDown)
{
    QTemporaryDir folder;
    const QString database = folder.filePath(QStringLiteral("sonorell.db"));
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        QFile file(database + suffix);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    QFile unrelated(folder.filePath(QStringLiteral("keep.txt")));
    ASSERT_TRUE(unrelated.open(QIODevice::WriteOnly));
    unrelated.close();

    bool fileExistedAtClose = false;
    Util::setDatabaseAccess({[&] { fileExistedAtClose = QFile::exists(database); }, [&] { return database; }});
    QCoro::waitFor(Util::deleteDatabase());
    drainEventLoop();

    EXPECT_TRUE(fileExistedAtClose);
    EXPECT_FALSE(QFile::exists(database));
    EXPECT_FALSE(QFile::exists(database + QStringLiteral("-wal")));
    EXPECT_FALSE(QFile::exists(database + QStringLiteral("-shm")));
    EXPECT_TRUE(unrelated.exists());
    EXPECT_EQ(m_exit->codes, QList<int>{0});
    EXPECT_TRUE(m_events.isEmpty());
}

TEST_F(UtilProcessTest, DeleteDatabaseWithoutADatabaseStillShutsDown)
{
    QCoro::waitFor(Util::deleteDatabase());
    drainEventLoop();
    EXPECT_EQ(m_exit->codes, QList<int>{0});
}

TEST_F(UtilProcessTest, HasInternetConnectionIsFalseOnlyForNone)
{
    const struct {
        QList<ConnectivityResult> kinds;
        bool online;
        const char* logged;
    } cases[] = {
        {{ConnectivityResult::wifi}, true, "Internet connectivity: [ConnectivityResult.wifi]"},
        {{ConnectivityResult::none}, false, "Internet connectivity: [ConnectivityResult.none]"},
        {{ConnectivityResult::vpn, ConnectivityResult::ethernet}, true,
         "Internet connectivity: [ConnectivityResult.vpn, ConnectivityResult.ethernet]"},
    };
    for (const auto& c : cases) {
        Util::setConnectivity(std::make_shared<FakeConnectivity>(c.kinds));
        EXPECT_EQ(QCoro::waitFor(Util::hasInternetConnection()), c.online);
        EXPECT_TRUE(logText().contains(QStringLiteral(" A T: ") + QString::fromLatin1(c.logged))) << c.logged;
    }
    Util::setConnectivity(std::make_shared<FakeConnectivity>(QList<ConnectivityResult>{}, true));
    // QCoro's waitFor does not hand exceptions on, so the probe catches inside the task.
    auto failureReachesCaller = []() -> QCoro::Task<bool> {
        try {
            co_await Util::hasInternetConnection();
        } catch (const SRException&) {
            co_return true;
        }
        co_return false;
    };
    EXPECT_TRUE(QCoro::waitFor(failureReachesCaller()));
}

TEST_F(UtilProcessTest, PlatformConnectivityAnswersWithoutABackendToo)
{
    NetworkInformationConnectivity connectivity;
    const QList<ConnectivityResult> kinds = QCoro::waitFor(connectivity.checkConnectivity());
    EXPECT_FALSE(kinds.isEmpty());
}

TEST_F(UtilProcessTest, DelayOneEventLoopIterationResumesAfterQueuedWork)
{
    bool queuedRan = false;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { queuedRan = true; }, Qt::QueuedConnection);
    QCoro::Task<void> delay = Util::delayOneEventLoopIteration();
    EXPECT_FALSE(delay.isReady());
    QCoro::waitFor(std::move(delay));
    EXPECT_TRUE(queuedRan);
}

TEST_F(UtilProcessTest, AppLifecycleObserverLogsAndCallsBackOnResume)
{
    int resumed = 0;
    auto owner = std::make_unique<QObject>();
    auto* observer = new AppLifecycleObserver([&] { ++resumed; }, owner.get());
    for (const AppLifecycleState state : {AppLifecycleState::inactive, AppLifecycleState::hidden,
                                          AppLifecycleState::paused, AppLifecycleState::resumed}) {
        observer->didChangeAppLifecycleState(state);
    }
    EXPECT_EQ(resumed, 1);
    EXPECT_TRUE(logText().contains(QStringLiteral("[General] App lifecycle changed: AppLifecycleState.paused")))
        << logText().right(400).toStdString();
    EXPECT_EQ(AppLifecycleObserver::fromApplicationState(Qt::ApplicationActive), AppLifecycleState::resumed);
    EXPECT_EQ(AppLifecycleObserver::fromApplicationState(Qt::ApplicationSuspended), AppLifecycleState::paused);
    owner.reset();
}

TEST(SystemDebugger, BreakWithoutADebuggerLeavesTheProcessRunning)
{
    SystemDebugger debugger;
    if (debugger.isAttached()) {
        GTEST_SKIP() << "needs to run without a debugger";
    }
    debugger.breakIntoDebugger();
    SUCCEED();
}

} // namespace
} // namespace sonorell
