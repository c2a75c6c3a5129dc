// The whole start-up on a fresh profile, and where a failing component stops it.
#include "startup_fixture.h"

#include "common/constants/environment_constants.h"
#include "common/data_providers/file_manager/file_manager_factory.h"
#include "common/data_providers/file_manager/i_file_manager.h"
#include "common/data_providers/preferences/preferences.h"
#include "common/exception_handling/exceptions/startup_exceptions.h"
#include "common/models/user/user_factory.h"
#include "common/persistence/db.h"
#include "common/services/download/deleted_assets_cache.h"
#include "common/services/download/sri_content_update_info.h"
#include "common/services/environment/i_environment_read_service.h"
#include "common/services/environment/i_environment_repository.h"
#include "common/services/environment/i_environment_write_service.h"
#include "common/services/environment/i_selected_environment_key_data_provider.h"
#include "common/services/kesa_integration/i_kesa_integration_service.h"
#include "common/services/sensitive_information_handler/srsih.h"
#include "common/utils/path_provider/i_app_path_provider.h"
#include "core/global_data/global_data.h"
#include "core/platform_registrant.h"
#include "engine_binding/kesa_engine.h"
#include "engine_binding/kesa_playback_stack_factory.h"
#include "support/engine_sim.h"
#include "support/recording_exit.h"
#include "support/stderr_capture.h"
#include "utils/logger/logger.h"
#include "utils/service_locator/service_locator.h"

#include <QDir>

#include "build_config.h"

namespace sonorell::tests {
namespace {

// The top-level handler's line. A failing run writes it once if the logger was running by then,
// and a run that succeeds must not contain it.
const QString kTopLevelError
    = QStringLiteral("A E: [C:SRExceptionHandler] --- Error caught on top level: main function ---");
const QString kAppStart = QStringLiteral("A I: [C:UsageLogger] App event: AppStart");
// It has several lines on purpose: the log's line reader gives back only the first, while the
// failure window must show the whole text. The same constant also tells the checks below which
// case is the blocked one.
const QString kBlocked
    = QStringLiteral("The library is in use by another program.\n\nLibrary: /elsewhere/sonorell.db");

// Builds an expected information line as the log holds it, so info("[Startup] Misc startup end")
// gives "A I: [Startup] Misc startup end".
QString info(const QString& text)
{
    return QStringLiteral("A I: ") + text;
}

// A window that counts its calls and can refuse to be made.
class RecordingWindow : public IDesktopWindow {
public:
    QCoro::Task<void> ensureInitialized() override
    {
        // The refusal comes before the call is recorded, so a window that fails leaves its list
        // empty. Since the body is a coroutine, the exception is kept in the returned task and
        // reaches whoever awaits it.
        if (fails) {
            throw PlainException(QStringLiteral("no window system"));
        }
        calls << QStringLiteral("init");
        // Makes the body a coroutine; without it the function would have to build and return a
        // Task itself.
        co_return;
    }
    QCoro::Task<void> setMaxWindowSize(QSize size) override
    {
        calls << QStringLiteral("max %1x%2").arg(size.width()).arg(size.height());
        co_return;
    }
    QCoro::Task<void> setAllowMaximize(bool allow) override
    {
        calls << (allow ? QStringLiteral("maximizable") : QStringLiteral("not maximizable"));
        co_return;
    }

    // Kept as text in the order of the calls and compared as a whole list, so an extra, missing or
    // reordered call fails the test.
    QStringList calls;
    // Read when ensureInitialized runs, so a test has to set it before runMain().
    bool fails = false;
};

class MainRun : public StartupFixture {
protected:
    void runMain()
    {
        // The entry carries the window, the callback that makes the application, and the
        // certificate host. The callback captures the fixture, so it sees whatever
        // m_applicationFailure holds when the start-up calls it, not when the entry is built.
        Main::Entry entry { m_window,
            [this] {
                // The failure runs before the counter is raised, so an application that throws
                // while being built leaves the count at 0.
                if (m_applicationFailure) {
                    m_applicationFailure();
                }
                ++m_applicationsCreated;
            },
            // No certificate host: the start-up makes no request.
            QString() };
        // The entry is captured by value, so the callable holds its own copy and does not depend
        // on this function's local variable.
        runGuarded([entry] { return Main::run(entry); });
    }

    // The lines that open and close each component, in the order they were written.
    QStringList componentLines() const
    {
        // Both alternatives are anchored at the end of the line: the first matches "EngineBooster
        // begin", the second "Realm db: Realm startup end" and "Misc startup begin". The match is
        // case sensitive, so "Start-up failed: ..." stays out.
        static const QRegularExpression marker(QStringLiteral("Booster (begin|end)$|startup (begin|end)$"));
        return lines().filter(marker);
    }

    std::shared_ptr<RecordingWindow> m_window = std::make_shared<RecordingWindow>();
    int m_applicationsCreated = 0;
    // Empty means that the application is made normally; otherwise it is called in place of making
    // it and is expected to throw.
    std::function<void()> m_applicationFailure;
};

TEST_F(MainRun, AFreshProfileStartsEveryComponentInOrderAndThenTheApplication)
{
    runMain();
    // A snapshot taken right after the run. The checks by index below stay valid even if the
    // lookups later in the test write lines of their own.
    const QStringList log = lines();

    // What components 3 and 4 wrote before the logger existed comes first, in order, and the
    // logger's own first line follows at once.
    ASSERT_FALSE(log.isEmpty());
    EXPECT_EQ(log.first(), info(QStringLiteral("[Startup] PreferencesBooster begin")));
    const qsizetype version
        = log.indexOf(info(QStringLiteral("[Startup] Sonorell version: ") + SONORELL_APP_VERSION));
    // indexOf gives -1 for a missing line and 0 for one with nothing before it, so this one check
    // rejects both a missing version line and an empty list of held lines.
    ASSERT_GT(version, 0);
    // The lines before index version, without the version line itself.
    const QStringList held = log.mid(0, version);
    const QStringList preferenceLines = {
        info(QStringLiteral("[Startup] PreferencesBooster begin")),
        info(QStringLiteral("[General] DevMenu-enabled changed to : false")),
        info(QStringLiteral("[General] DevMode : false")),
        info(QStringLiteral("[General] Formula8 alternative: false")),
        info(QStringLiteral("[General] Force standard layout: false")),
        info(QStringLiteral("[General] Show compact sliders: false")),
        info(QStringLiteral("[General] Pulsating play button: true")),
        info(QStringLiteral("[General] Prefer private assets: true")),
        info(QStringLiteral("[General] Use legacy color palette: false")),
        info(QStringLiteral("[Startup] PreferencesBooster end")),
    };
    // Compares just the first ten lines, the preferences component's block from its begin to its
    // end; the loop below covers the rest, however many there are.
    EXPECT_EQ(held.mid(0, preferenceLines.size()), preferenceLines);
    for (const QString& line : held.mid(preferenceLines.size())) {
        EXPECT_TRUE(line.contains(QStringLiteral(": [Config] ")))
            << "only the data folders' lines: " << line.toStdString();
    }
    // The lines that follow are found by their distance from the version line: the device
    // information at +1, the UTC time at +2 and the local time at +3. A new line among them would
    // shift these indexes.
    EXPECT_TRUE(log.at(version + 1).startsWith(QStringLiteral("A I: DeviceInfo: {"))) << "no module tag";
    EXPECT_TRUE(log.at(version + 2).startsWith(QStringLiteral("A I: [Startup] UTC time   : ")));
    // Both time lines end with a space that belongs to the text, and the UTC one has a Z in front
    // of it.
    EXPECT_TRUE(log.at(version + 2).endsWith(QStringLiteral("Z ")));
    EXPECT_TRUE(log.at(version + 3).startsWith(QStringLiteral("A I: [Startup] Local time : ")));
    EXPECT_TRUE(log.at(version + 3).endsWith(QStringLiteral(" ")));
    EXPECT_TRUE(
        QFileInfo(Logger::logPath()).absolutePath().startsWith(homePath() + QStringLiteral("/Documents/")));

    // Eight components with a begin and an end each. Comparing the whole list proves both the
    // order and that none starts before the one ahead of it has ended. The names are compared
    // exactly as the program writes them.
    const QStringList expected = { QStringLiteral("PreferencesBooster begin"),
        QStringLiteral("PreferencesBooster end"), QStringLiteral("ServiceLocatorBooster begin"),
        QStringLiteral("ServiceLocatorBooster end"), QStringLiteral("SystemOrientationBooster begin"),
        QStringLiteral("SystemOrientationBooster end"), QStringLiteral("EngineBooster begin"),
        QStringLiteral("EngineBooster end"), QStringLiteral("FiresbaseBooster begin"),
        QStringLiteral("FiresbaseBooster end"), QStringLiteral("BlocObserverBooster begin"),
        QStringLiteral("BlocObserverBooster end"), QStringLiteral("Realm db: Realm startup begin"),
        QStringLiteral("Realm db: Realm startup end"), QStringLiteral("Misc startup begin"),
        QStringLiteral("Misc startup end") };
    QStringList written;
    for (const QString& line : componentLines()) {
        // Keeps everything after the first "[Startup] ", so "A I: [Startup] Misc startup end"
        // becomes "Misc startup end".
        written << line.section(QStringLiteral("[Startup] "), 1);
    }
    EXPECT_EQ(written, expected);
    // The window is initialised before its limits are set: a greatest size 1000 wide and 32767
    // high, and no maximizing.
    EXPECT_EQ(m_window->calls,
        (QStringList {
            QStringLiteral("init"), QStringLiteral("max 1000x32767"), QStringLiteral("not maximizable") }));

    // The registration table.
    ServiceLocator& locator = ServiceLocator::instance();
    EXPECT_TRUE(locator.isRegistered<Preferences>());
    EXPECT_TRUE(locator.isRegistered<SRIAppPathProvider>());
    EXPECT_TRUE(locator.isRegistered<FileManagerFactory>());
    EXPECT_TRUE(locator.isRegistered<ISRSIH>());
    EXPECT_TRUE(locator.isRegistered<ISelectedEnvironmentKeyDataProvider>());
    EXPECT_TRUE(locator.isRegistered<IEnvironmentRepository>());
    EXPECT_TRUE(locator.isRegistered<IEnvironmentWriteService>());
    EXPECT_TRUE(locator.isRegistered<IEnvironmentReadService>());
    EXPECT_TRUE(locator.isRegistered<UserFactory>());
    // Nothing was chosen on this profile, so the start has to settle on the production
    // environment; the anonymous user's name below carries the same environment.
    EXPECT_EQ(locator.get<IEnvironmentReadService>()->getSelectedEnvironment().model().orrinClientId(),
        QStringLiteral("production-client"));
    EXPECT_EQ(locator.get<UserFactory>()->createAnonymousUser().userName(),
        QStringLiteral("anonymous_sra_production"));
    EXPECT_EQ(dbKey().size(), 32);
    EXPECT_EQ(locator.get<SRIAppPathProvider>()->getLocation(DataStorageLocationId::documents),
        homePath() + QStringLiteral("/Documents/Sonorell"));
    const std::shared_ptr<IAssetFileManager> assets = locator.get<IAssetFileManager>();
    // The assets lie in a content folder inside the documents location checked just above, and the
    // start must also have created it on disk.
    EXPECT_EQ(assets->resourcesDirectoryPath(), homePath() + QStringLiteral("/Documents/Sonorell/content"));
    EXPECT_TRUE(QDir(assets->resourcesDirectoryPath()).exists());

    // The engine runs on the registered asset file manager's folder with its four stacks.
    ASSERT_TRUE(locator.get<IKesaIntegrationService>()->loaded());
    char folder[1024] = {};
    // A negative result ends the test before the buffer is read.
    ASSERT_GE(KESASIM(kesasim_resources_directory)(folder, sizeof folder), 0);
    EXPECT_EQ(QString::fromUtf8(folder), assets->resourcesDirectoryPath());
    // The spelling is mixed, "locals" in lower case and the others capitalised, and is handed to
    // the factory as it stands.
    for (const char* symbol : { "locals", "Globals", "Music", "Sounds" }) {
        EXPECT_NE(KesaEngine::instance()->playbackStackFactory().get(QString::fromLatin1(symbol)), nullptr)
            << symbol;
    }

    // A new database at the current schema version, in the support folder.
    const std::shared_ptr<Db> db = locator.get<Db>();
    // The version is kept twice, in the database and in the preferences, and both must agree after
    // the start. A change of the schema has to update both expectations.
    EXPECT_EQ(db->schemaVersion(), 13);
    EXPECT_EQ(locator.get<Preferences>()->schemaVersion(), 13);
    // The database lies in the support folder under .local/share, apart from the documents folder
    // that holds the assets and the log.
    EXPECT_EQ(GlobalData::instance().filePaths.databasePath,
        homePath() + QStringLiteral("/.local/share/Sonorell/sonorell.db"));
    EXPECT_TRUE(QFileInfo::exists(GlobalData::instance().filePaths.databasePath));
    EXPECT_FALSE(
        QFileInfo::exists(GlobalData::instance().filePaths.databasePath + QStringLiteral(".v4.backup")))
        << "no copy of a file that held nothing";
    // Only the Windows build knows Windows folders.
    EXPECT_EQ(log.filter(QRegularExpression(QStringLiteral("USERPROFILE|AppData"))), QStringList());

    // The lazy entries: one object each, made at the first lookup.
    const std::shared_ptr<SRIContentUpdateInfo> updateInfo = locator.get<SRIContentUpdateInfo>();
    // Comparing shared pointers compares addresses, so an entry that made a new object at each
    // lookup would fail here even with equal contents.
    EXPECT_EQ(locator.get<SRIContentUpdateInfo>(), updateInfo);
    EXPECT_TRUE(updateInfo->text().isEmpty());
    const std::shared_ptr<DeletedAssetsCache> deleted = locator.get<DeletedAssetsCache>();
    EXPECT_EQ(locator.get<DeletedAssetsCache>(), deleted);
    EXPECT_TRUE(deleted->aliases.isEmpty());

    EXPECT_EQ(count(kAppStart), 1);
    // A missing AppStart line gives -1 and fails here too. The end of the last component was
    // already proved present by the comparison of the component lines.
    EXPECT_GT(log.indexOf(kAppStart), log.indexOf(info(QStringLiteral("[Startup] Misc startup end"))));
    EXPECT_EQ(m_applicationsCreated, 1);
    EXPECT_EQ(count(kTopLevelError), 0);
    // Reads the log anew instead of using the snapshot, so errors caused by the lookups above
    // would show as well.
    EXPECT_EQ(lines().filter(QStringLiteral(" E: ")), QStringList());
}

// A component that fails ends the sequence there: nothing after it starts, the error is
// handled once at the top, and neither AppStart nor the application follows. The process then
// says why on standard error (and in the log once it runs) and ends with exit code 1; an
// application object that cannot be built ends it the same way.
TEST_F(MainRun, AFailingComponentStopsEverythingAfterIt)
{
    // One way to break the start and what must be left of it. An empty lastLine means that no
    // component line may exist at all, an empty firstMissing that there is no later component to
    // look for.
    struct Case {
        const char* name;
        std::function<void()> breakIt;
        // The last component line written, and the first that must not be.
        QString lastLine;
        QString firstMissing;
        QString error;
        // True where every component ended and the application object failed, since AppStart is
        // logged before the application is made.
        bool appStarted = false;
    };
    // The functions are only stored here and act when breakIt is called in the loop. They reach
    // the members through the fixture, so they change the window made for the current case.
    const std::vector<Case> cases = {
        { "window (2)", [this] { m_window->fails = true; }, QString(),
            QStringLiteral("PreferencesBooster begin"), QStringLiteral("no window system") },
        { "service locator (6)",
            [] { qputenv(SRSIH::kPathVariable, QByteArrayLiteral("/nonexistent/protected_settings.json")); },
            QStringLiteral("ServiceLocatorBooster begin"), QStringLiteral("SystemOrientationBooster begin"),
            QStringLiteral("ORRIN_CLIENT_ID") },
        { "engine (8)",
            [] {
                // Makes the simulated engine answer this one call with 2, so that the engine
                // component fails after its begin line.
                KESASIM(kesasim_force_result)
                ("KesaEngine_Startup", 2);
            },
            QStringLiteral("EngineBooster begin"), QStringLiteral("FiresbaseBooster begin"), QString() },
        { "application object",
            [this] {
                // Breaking the start only stores this function; the exception is thrown later,
                // when the start-up asks for the application.
                m_applicationFailure = [] { throw PlainException(QStringLiteral("no application object")); };
            },
            QStringLiteral("Misc startup end"), QString(), QStringLiteral("no application object"), true },
        { "blocked start", [this] { m_applicationFailure = [] { throw StartupBlockedException(kBlocked); }; },
            QStringLiteral("Misc startup end"), QString(), kBlocked, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The test framework sets the fixture up once for the whole test, so each case ends the
        // previous profile and begins a fresh one. The framework tears down the last one itself.
        TearDown();
        SetUp();
        // These members belong to this class, not to the base fixture's SetUp, so they are reset
        // by hand. Otherwise a window or application failure would carry over into the next case.
        m_window = std::make_shared<RecordingWindow>();
        m_applicationsCreated = 0;
        m_applicationFailure = nullptr;
        m_exit->codes.clear();
        // Must come after the resets, which would undo it, and before the run.
        c.breakIt();
        QByteArray printed;
        QStringList shown;
        // Collects the text instead of opening a window. The function refers to a variable of this
        // loop pass, so it is taken out again once the run is over.
        Main::setFailureWindow([&shown](const QString& text) { shown << text; });
        {
            // The capture is limited to this block, and its text is copied out before the block
            // ends.
            StderrCapture stderrCapture;
            runMain();
            printed = stderrCapture.text();
        }
        Main::setFailureWindow(nullptr);
        // Read before the test may start the logger itself below; after that the question would no
        // longer tell how far the start came.
        const bool loggedWhenShown = Logger::isInitialised();
        // Before the logger's component the handler's own lines are written nowhere, not even
        // held for later.
        const bool logged = Logger::isInitialised();
        if (!logged) {
            // Started now so that the log can be read and held lines would come out; the checks
            // that follow can then prove that no component wrote one.
            m_log->init();
            Logger().info(LogModule::general, QStringLiteral("logger started by the test"));
        }

        const QStringList written = componentLines();
        // The window case: it fails ahead of the preferences component, the first that writes such
        // a line.
        if (c.lastLine.isEmpty()) {
            EXPECT_TRUE(written.isEmpty()) << written.join(QLatin1Char('\n')).toStdString();
        } else {
            ASSERT_FALSE(written.isEmpty());
            // A begin as the last line shows that the component started and did not end. The
            // engine case must stop at "EngineBooster begin" and never reach "FiresbaseBooster
            // begin".
            EXPECT_TRUE(written.last().endsWith(c.lastLine)) << written.last().toStdString();
        }
        if (!c.firstMissing.isEmpty()) {
            EXPECT_TRUE(lines().filter(c.firstMissing).isEmpty());
        }
        if (logged) {
            EXPECT_EQ(count(kTopLevelError), 1);
        } else {
            EXPECT_EQ(count(kTopLevelError), 0);
            EXPECT_EQ(m_handler->handler().presentation().queuedCount(), 1) << "handled once all the same";
        }
        EXPECT_EQ(count(kAppStart), c.appStarted ? 1 : 0);
        // Zero in every case: the start either never reaches the callback or the callback throws
        // before it counts.
        EXPECT_EQ(m_applicationsCreated, 0);

        // The failure's line: on standard error always, in the log only once the logger ran, and
        // after the top-level handling.
        const QString printedText = QString::fromUtf8(printed);
        // Standard error may hold other output first, so the reason is taken from the marker to
        // the end.
        const qsizetype at = printedText.indexOf(QStringLiteral("Start-up failed: "));
        ASSERT_GE(at, 0) << printed.toStdString();
        const QString reason = printedText.mid(at);
        EXPECT_TRUE(reason.contains(c.error)) << reason.toStdString();
        const QStringList failedLines = lines().filter(QStringLiteral(" E: [Startup] Start-up failed: "));
        if (logged) {
            ASSERT_EQ(failedLines.size(), 1);
            // Pins the 15 characters "A E: [Startup] " at the front, which the next check cuts off
            // with mid(15) to compare the remaining text with standard error.
            EXPECT_TRUE(failedLines.first().startsWith(QStringLiteral("A E: [Startup] Start-up failed: ")));
            // A message of several lines: its first line as the log's line reader gives it.
            EXPECT_TRUE(reason.startsWith(failedLines.first().mid(15).section(QLatin1Char('\n'), 0, 0)))
                << "the same text in both";
            EXPECT_GT(lines().indexOf(failedLines.first()), lines().indexOf(kTopLevelError));
        } else {
            EXPECT_TRUE(failedLines.isEmpty());
        }
        // The whole list is compared: the process ends exactly once, with code 1.
        EXPECT_EQ(m_exit->codes, QList<int> { 1 });

        // The window the user sees: a blocked start's message as it stands; otherwise that the
        // start failed, why, and where the log is when one was written.
        ASSERT_EQ(shown.size(), 1);
        // A blocked start shows its message alone, without the heading or the log's path that the
        // other failures get.
        if (c.error == kBlocked) {
            EXPECT_EQ(shown.first(), kBlocked);
        } else {
            EXPECT_TRUE(shown.first().startsWith(QStringLiteral("Sonorell could not start.\n\n")))
                << shown.first().toStdString();
            EXPECT_TRUE(shown.first().contains(c.error)) << shown.first().toStdString();
            // Works both ways: the path must be named when the start wrote a log and must be
            // absent when it did not, as in the window case.
            EXPECT_EQ(shown.first().contains(QStringLiteral("The log of this start: ") + Logger::logPath()),
                loggedWhenShown)
                << shown.first().toStdString();
        }
    }
}

TEST(PlatformRegistrant, AFailingServiceIsPrintedAndTheNextOneFollows)
{
    QStringList installed;
    QStringList printed;
    // The middle service throws. The registration has to catch that for this service alone, hand
    // one line to the second argument and go on to the third service.
    registerPlatformServices(
        { { QStringLiteral("device information"), [&] { installed << QStringLiteral("device"); } },
            { QStringLiteral("secure key-value store"),
                [] { throw PlainException(QStringLiteral("no secret service")); } },
            { QStringLiteral("package information"), [&] { installed << QStringLiteral("package"); } } },
        [&](const QString& line) { printed << line; });
    EXPECT_EQ(installed, (QStringList { QStringLiteral("device"), QStringLiteral("package") }));
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed.first().contains(QStringLiteral("secure key-value store")));
    EXPECT_TRUE(printed.first().contains(QStringLiteral("no secret service")));

    // The desktop's own registrations install without a failure.
    printed.clear();
    // Runs the real desktop services; since a failing one is reported as a line, an empty list
    // means that none threw.
    registerPlatformServices(desktopPlatformServices(), [&](const QString& line) { printed << line; });
    EXPECT_TRUE(printed.isEmpty()) << printed.join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace sonorell::tests
