#include "common/exception_handling/base_exception.h"
#include "common/services/usage_tracking/usage_tracker.h"
#include "common/utils/app_lifecycle_observer.h"
#include "common/utils/app_paths.h"
#include "common/utils/util.h"
#include "core/global_data/global_data.h"
#include "core/startup/db_startup.h"
#include "platform/network_information_connectivity.h"
#include "platform/system_debugger.h"
#include "support/developer_mode.h"
#include "support/fresh_locator.h"
#include "support/recording_exit.h"
#include "support/registered_temp_db.h"
#include "support/usage_recorder.h"
#include "utils/logger/logger.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include <utility>

namespace sonorell {
namespace {

using tests::RecordingExit;

class FakeConnectivity : public IConnectivity {
public:
    QCoro::Task<QList<ConnectivityResult>> checkConnectivity() override
    {
        // The co_return below makes this a coroutine, so the exception is stored in the task and
        // reaches whoever awaits it, instead of leaving the call itself.
        if (fail) {
            throw SRException(QStringLiteral("connectivity service failed"));
        }
        co_return kinds;
    }

    QList<ConnectivityResult> kinds;
    bool fail = false;
};

// The process's logger writes into a temporary documents folder, in developer mode so that
// trace lines reach the file too.
class UtilProcessTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_folder = new QTemporaryDir();
        const QString path = s_folder->path();
        // Each lambda holds its own copy of the path, because the source is used long after this
        // function returns. It has to be in place before Logger::init, so that the log lands in
        // the temporary folder.
        setAppDirectorySource({[path] { return path; }, [path] { return path; }, [path] { return path; }});
        s_developer = new tests::DeveloperMode(true);
        Logger::resetForTesting();
        QCoro::waitFor(Logger::init(nullptr));
    }

    static void TearDownTestSuite()
    {
        // The logger is reset first, while its folder still exists, and the directory source is
        // cleared before the folder it names goes away: deleting the QTemporaryDir removes the
        // directory from disk.
        Logger::resetForTesting();
        delete s_developer;
        s_developer = nullptr;
        setAppDirectorySource({});
        delete s_folder;
        s_folder = nullptr;
    }

    // The process exit and the connectivity registered as the program registers its own; usage
    // events reach the tracker's applications.
    void SetUp() override
    {
        m_locator.add<IProcessExit>(m_exit);
        m_locator.add<IConnectivity>(m_connectivity);
        UsageTracker::instance().registerApplication(s_usage);
        // The recording application is shared by the whole suite, so events left by an earlier
        // test must be cleared for the exact comparisons to hold.
        s_usage->record.clear();
    }

    // Reads the whole file again on each call. A file that cannot be opened gives an empty string,
    // so a search for a log line then fails. The logger starts once per suite, so lines from
    // earlier tests may be present.
    static QString logText()
    {
        QFile file(Logger::logPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Runs the queued work (no timers beyond zero delay are involved).
    void drainEventLoop()
    {
        // Stops as soon as an exit code is recorded. The limit of 20 passes lets a test whose exit
        // never comes fail on its expectations instead of hanging.
        for (int i = 0; i < 20 && m_exit->codes.isEmpty(); ++i) {
            QCoreApplication::processEvents();
        }
    }

    const QStringList& events() const { return s_usage->record; }

    static inline QTemporaryDir* s_folder = nullptr;
    static inline tests::DeveloperMode* s_developer = nullptr;
    // The tracker holds on to it for the rest of the process.
    static inline const auto s_usage = std::make_shared<testing::RecordingApplication>();
    // Declared before the two services, so it is destroyed after them; the shared pointers keep
    // each service alive for as long as either side holds it. GoogleTest builds a new fixture
    // object for each test, so the recorded exit codes start empty.
    tests::FreshLocator m_locator;
    std::shared_ptr<RecordingExit> m_exit = std::make_shared<RecordingExit>();
    std::shared_ptr<FakeConnectivity> m_connectivity = std::make_shared<FakeConnectivity>();
};

TEST_F(UtilProcessTest, KillAppReportsAppExitLogsTheStackAndExitsFromAQueuedTask)
{
    QCoro::waitFor(Util::killApp());
    EXPECT_EQ(events(), QStringList { QStringLiteral("AppExit") });
    // This must be checked before the queue is drained: the task has already finished here, so an
    // empty list shows that the exit was only queued.
    EXPECT_TRUE(m_exit->codes.isEmpty()) << "the caller's step must finish before the exit";

    drainEventLoop();
    EXPECT_EQ(m_exit->codes, QList<int>{0});
    const QString log = logText();
    const qsizetype at = log.indexOf(QStringLiteral(" A I: Exit called from: "));
    // Has to be an ASSERT, since -1 is no usable start for the mid() call below. Searching from
    // the marker onwards keeps an earlier mention of killApp in the log from satisfying the check.
    ASSERT_GE(at, 0) << log.toStdString();
    EXPECT_TRUE(log.mid(at).contains(QStringLiteral("killApp"))) << "the stack names its caller";
}

TEST_F(UtilProcessTest, ShutDownLogsAndExitsWithoutUsageEvent)
{
    QCoro::waitFor(Util::shutDown());
    drainEventLoop();
    EXPECT_TRUE(events().isEmpty());
    EXPECT_EQ(m_exit->codes, QList<int>{0});
    EXPECT_TRUE(logText().contains(QStringLiteral(" A I: User forced shut down app")));
}

// The database the start-up registers, at the path the global file paths name.
TEST_F(UtilProcessTest, DeleteDatabaseClosesThenDeletesTheFileAndItsCompanionsThenShutsDown)
{
    tests::RegisteredTempDb registered(DbStartup::latestSchemaList());
    // Holding a reference of its own lets the test ask isClosed() after the deletion.
    const std::shared_ptr<Db> db = registered.db();
    const QString database = db->path();
    // Points the global path at the temporary database for the length of the call and keeps the
    // old value, which is put back before the expectations run.
    const QString previousPath = std::exchange(GlobalData::instance().filePaths.databasePath, database);
    ASSERT_TRUE(QFile::exists(database));
    // The companions as an open database may leave them; made here where the library has not.
    for (const QString& suffix : { QStringLiteral("-wal"), QStringLiteral("-shm") }) {
        QFile companion(database + suffix);
        // Only a missing companion is created, because opening with WriteOnly truncates and would
        // wipe the contents of one that the open database is using.
        if (!companion.exists()) {
            ASSERT_TRUE(companion.open(QIODevice::WriteOnly));
        }
    }
    // A neighbour in the same folder that must survive, showing that the deletion goes by file
    // name and does not clear the directory.
    QFile unrelated(QFileInfo(database).dir().filePath(QStringLiteral("keep.txt")));
    ASSERT_TRUE(unrelated.open(QIODevice::WriteOnly));
    unrelated.close();

    QCoro::waitFor(Util::deleteDatabase());
    drainEventLoop();
    GlobalData::instance().filePaths.databasePath = previousPath;

    EXPECT_TRUE(db->isClosed());
    EXPECT_FALSE(QFile::exists(database));
    EXPECT_FALSE(QFile::exists(database + QStringLiteral("-wal")));
    EXPECT_FALSE(QFile::exists(database + QStringLiteral("-shm")));
    EXPECT_TRUE(unrelated.exists());
    EXPECT_EQ(m_exit->codes, QList<int>{0});
    EXPECT_TRUE(events().isEmpty());
}

TEST_F(UtilProcessTest, DeleteDatabaseWithoutADatabaseStillShutsDown)
{
    // No database is registered by this test, and the call must still get as far as the exit with
    // code 0.
    QCoro::waitFor(Util::deleteDatabase());
    drainEventLoop();
    EXPECT_EQ(m_exit->codes, QList<int>{0});
}

TEST_F(UtilProcessTest, HasInternetConnectionIsFalseOnlyForNone)
{
    // Each row gives the reported kinds, the expected answer and the trace line. The last row has
    // two kinds, which shows that the whole list is logged in the order reported.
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
        m_connectivity->kinds = c.kinds;
        EXPECT_EQ(QCoro::waitFor(Util::hasInternetConnection()), c.online);
        EXPECT_TRUE(logText().contains(QStringLiteral(" A T: ") + QString::fromLatin1(c.logged))) << c.logged;
    }
    // From here on the fake throws, and the failure must come through to the caller; it must not
    // be turned into an "offline" answer.
    m_connectivity->fail = true;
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
    // The kinds depend on the machine running the test, so only the rule that the list is never
    // empty can be checked.
    EXPECT_FALSE(kinds.isEmpty());
}

TEST_F(UtilProcessTest, DelayOneEventLoopIterationResumesAfterQueuedWork)
{
    bool queuedRan = false;
    // Posted before the delay starts, so it is ahead in the event queue and must have run by the
    // time the delay resumes.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { queuedRan = true; }, Qt::QueuedConnection);
    QCoro::Task<void> delay = Util::delayOneEventLoopIteration();
    // The flag alone would not show that the delay really suspends; a task that is not ready yet
    // does. The wait below then runs the event loop until it completes.
    EXPECT_FALSE(delay.isReady());
    QCoro::waitFor(std::move(delay));
    EXPECT_TRUE(queuedRan);
}

TEST_F(UtilProcessTest, AppLifecycleObserverLogsAndCallsBackOnResume)
{
    int resumed = 0;
    auto owner = std::make_unique<QObject>();
    auto* observer = new AppLifecycleObserver([&] { ++resumed; }, owner.get());
    // Resumed comes last, so the three states before it must leave the counter at 0 and the final
    // one brings it to 1.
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
    // With a debugger attached the break would halt the run, so the test is skipped. Otherwise,
    // getting past the call is itself the check, since a trap that nobody handles would end the
    // process before SUCCEED.
    if (debugger.isAttached()) {
        GTEST_SKIP() << "needs to run without a debugger";
    }
    debugger.breakIntoDebugger();
    SUCCEED();
}

} // namespace
} // namespace sonorell
