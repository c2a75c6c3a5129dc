/*
 * Runs the application's start-up, root providers and shutdown inside a test process, against
 * local hosts, a simulated engine and timers that the test moves. The constructor prepares the
 * hosts and settings, startUp() fills the process-wide service locator, buildRoot() puts the
 * providers on a fresh scope, and stop() takes it all down and resets the process-wide state. A
 * stopped harness can therefore be started again. Tests then drive the blocs through settle(),
 * advance() and runUntil(), which also pump the engine while a start with the engine is up.
 */
#include "support/app_harness.h"

#include "common/blocs/download/download_bloc.h"
#include "common/blocs/update_orchestration/update_orchestration_bloc.h"
#include "common/blocs/user/user_bloc.h"
#include "common/constants/app_switches.h"
#include "common/constants/environment_constants.h"
#include "common/data_providers/device_info/device_info_provider_factory.h"
#include "common/data_providers/file_manager/file_manager_factory.h"
#include "common/data_providers/preferences/preferences.h"
#include "common/models/user/user_credential_store.h"
#include "common/models/user/user_factory.h"
#include "common/persistence/db.h"
#include "common/services/audio_service/audio_service.h"
#include "common/services/audio_service/default_audio_handler.h"
#include "common/services/download/deleted_assets_cache.h"
#include "common/services/download/dev_content_update_info.h"
#include "common/services/environment/environment_read_service.h"
#include "common/services/environment/environment_repository.h"
#include "common/services/environment/environment_write_service.h"
#include "common/services/environment/selected_environment_key_data_provider.h"
#include "common/services/kesa_integration/kesa_integration_service.h"
#include "common/services/sensitive_information_handler/srsih.h"
#include "common/utils/task_utils.h"
#include "common/utils/util.h"
#include "core/global_data/global_data.h"
#include "core/startup/db_startup.h"
#include "core/startup/engine_startup.h"
#include "core/startup/file_manager_startup.h"
#include "core/startup/service_locator_startup.h"
#include "engine_binding/native/kesa_native_api.h"
#include "platform/i_connectivity.h"
#include "support/engine_sim.h"
#include "support/engine_time.h"
#include "support/log_capture.h"
#include "test_hooks/sr_test_manager.h"
#include "utils/bloc/bloc_base.h"
#include "utils/service_locator/service_locator.h"
#include "utils/time/clock.h"
#include "utils/time/timeout_scheduler.h"

#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

#include <utility>

namespace sonorell::tests {

namespace {

// An object the harness owns, offered through a scope.
template <typename T> std::shared_ptr<T> borrowed(T& object)
{
    // The aliasing constructor with an empty owner gives a pointer that counts no references and
    // deletes nothing, so the object must outlive every holder.
    return std::shared_ptr<T>(std::shared_ptr<void>(), &object);
}

} // namespace

AppHarness::AppHarness()
    : AppHarness(Options {})
{
}

AppHarness::AppHarness(Options options)
    : m_options(options)
{
    EXPECT_TRUE(m_home.isValid());
    EXPECT_TRUE(m_contentHost.start());
    EXPECT_TRUE(m_bannerHost.start());
    // Clears what an earlier harness or test left in the process before anything of this one is
    // registered.
    resetProcessState();
    const std::string record = m_backend.environmentRecord().toStdString();
    // The content host as the settings name it: its authority, without scheme.
    const std::string contentBase = m_contentHost.url().authority().toStdString();
    // Production and staging get the same record and content host, so either choice ends at the
    // harness's own servers.
    nlohmann::json settings { { "OrrinProduction", record }, { "OrrinStaging", record },
        { "SavetyCheck", SRSIH::kSafetyCheckText }, { "AnonymousUserEmail", "anonymous@example.test" },
        { "OrrinProductionAssetUri", contentBase }, { "OrrinStagingAssetUri", contentBase } };
    if (options.withBannerHost) {
        settings["BannerHost"] = "https://" + m_bannerHost.url().authority().toStdString();
    }
    // Settings passed in the options replace the whole document and are not merged, so they must
    // bring every key the test needs, the banner host included.
    m_settings = std::make_unique<TestProtectedSettings>(
        options.protectedSettings ? *options.protectedSettings : std::move(settings));
}

AppHarness::~AppHarness()
{
    // The registered handler comes from the settings, so the services go first. After an explicit
    // stop() this call returns at once.
    stop();
    m_settings.reset();
}

void AppHarness::start()
{
    startUp();
    buildRoot();
}

// Every asynchronous step is waited for, because later ones build on what it registered or loaded.
// The order is preferences, files, device, services, engine and then database.
void AppHarness::startUp()
{
    ServiceLocator& locator = ServiceLocator::instance();
    // What the program registers before its start-up.
    locator.registerSingleton<IProcessExit>(m_exits);
    locator.registerSingleton<IConnectivity>(m_network);
    auto preferences = std::make_shared<Preferences>();
    locator.registerSingleton<Preferences>(preferences);
    waitForTask(preferences->load());
    // Stored before the environments are registered further down, so the choice is already there.
    // For production nothing is written.
    if (m_options.environment != EnvironmentKey::production) {
        waitForTask(SelectedEnvironmentKeyDataProvider(preferences)
                        .storeSelectedEnvironmentKey(m_options.environment));
    }

    // A relocation counts the starts anew in the secure store in memory.
    SRAppPathProvider::Dependencies paths;
    paths.persistentStorage = &m_storage;
    waitForTask(FileManagerStartup(std::move(paths)).start());
    waitForTask(DeviceInfoProviderFactory::instance().create());
    registerServices();
    if (m_options.withEngine) {
        testing::prepareEngineSim();
        waitForTask(EngineStartup().start());
    } else {
        // Without the engine the service is still registered, so lookups succeed, but nothing here
        // loads it. It needs the asset file manager, which must be in the locator by now.
        ServiceLocator::instance().registerSingleton<IKesaIntegrationService>(
            std::make_shared<KesaIntegrationService>(ServiceLocator::instance().get<IAssetFileManager>()));
    }
    // The database key has to be set by now, which registerServices() does.
    waitForTask(DbStartup().start());
    // Set before settle(), which pumps the engine only while this flag is true.
    m_startedUp = true;
    m_stopped = false;
    settle();
}

// What the service locator's start-up registers, with the secure store in memory and the
// harness's clock.
void AppHarness::registerServices()
{
    // The handler carries the settings with the environment records, so it is registered ahead of
    // the environments.
    ServiceLocator::instance().registerSingleton<ISRSIH>(m_settings->handler);
    waitForTask(ServiceLocatorStartup::registerEnvironments());
    setDbKey(m_options.dbKey.value_or(TempDb::key()));
    waitForTask(ServiceLocatorStartup::registerUserAndFiles(m_secureStore, m_timers));
}

void AppHarness::buildRoot()
{
    if (!m_startedUp) {
        startUp();
    }
    m_root = std::make_unique<RootProviders>(programScope());
    settle();
}

// Each call makes a new outer scope and empties the list of created types, so that list covers one
// scope only. It starts the application up if needed, so a test can call it without buildRoot().
std::shared_ptr<const AppScope> AppHarness::programScope()
{
    if (!m_startedUp) {
        startUp();
    }
    m_created.clear();
    m_outer = std::make_shared<AppScope>();
    m_outer->provide<IClock>(m_timers);
    m_outer->provide<ITimeoutScheduler>(m_timers);
    // The scope only borrows the storage, which stays a member of the harness.
    m_outer->provide<PersistentStorage>(borrowed(m_storage));
    m_outer->provide<IUrlOpener>(m_urlOpener);
    m_outer->setCreationListener(
        [this](const char* typeName) { m_created << QString::fromLatin1(typeName); });
    return m_outer;
}

void AppHarness::stop()
{
    if (m_stopped) {
        return;
    }
    // Set before the work, so a nested call from an event handled in settle() returns at once.
    m_stopped = true;
    if (m_root) {
        // Disposed and settled while the engine, database and locator still exist, so that closing
        // work can finish before the providers are released.
        m_root->dispose();
        settle();
        m_root.reset();
    }
    m_outer.reset();
    m_attached.reset();
    if (m_startedUp && m_options.withEngine
        && ServiceLocator::instance().isRegistered<IKesaIntegrationService>()) {
        // An application object may have let the engine go already.
        const auto engine = ServiceLocator::instance().get<IKesaIntegrationService>();
        if (engine->loaded()) {
            engine->unload();
        }
        // Lets the unload finish before the leftover records are counted. The count must come
        // before resetProcessState(), which resets the engine binding.
        settle();
        m_unreleasedAtStop = unreleasedEngineRecords();
    }
    // An ending process closes its database. Objects of this start can outlive it here (a task
    // awaiting a dialog that never closed holds the scope and so every data provider); their
    // connection, its WAL and shared index would still serve the next start in this process.
    if (m_startedUp && ServiceLocator::instance().isRegistered<Db>()) {
        ServiceLocator::instance().get<Db>()->close();
    }
    // Cleared only after the last settle(), which needs it to reach the engine. The next
    // buildRoot() then starts up anew.
    m_startedUp = false;
    resetProcessState();
}

std::shared_ptr<const AppScope> AppHarness::scope() const
{
    // Without a root of its own the harness falls back to the attached scope, held weakly; the
    // result is null when that is gone too.
    return m_root ? m_root->scope() : m_attached.lock();
}

std::shared_ptr<AppScope> AppHarness::childScope() const
{
    return std::make_shared<AppScope>(scope());
}

// With the engine running, its simulated time and the timers must move together; moving the timers
// alone would leave the engine behind.
void AppHarness::advance(std::chrono::milliseconds elapsed)
{
    if (m_options.withEngine && m_startedUp) {
        testing::advanceEngineAndTimers(*m_timers, elapsed);
    } else {
        m_timers->advance(elapsed);
        drainEvents();
    }
}

// Delivers what is already due without moving time. One event may queue another, hence the
// repeated rounds, but a longer chain or work on a socket needs runUntil().
void AppHarness::settle()
{
    for (int i = 0; i < 30; ++i) {
        if (m_options.withEngine && m_startedUp) {
            KESASIM(kesasim_advance)(0);
        }
        drainEvents();
    }
}

// Waits in real time while the timers stand still, so a condition that depends on a timeout also
// needs advance(). The condition is polled repeatedly and should have no side effects; the result
// is false when time runs out.
bool AppHarness::runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    // A sanitized build runs several times slower, more so beside other sanitized tests; its script
    // scales the real-time limits by SONORELL_TEST_TIME_SCALE.
    static const int scale = std::max(1, qEnvironmentVariableIntValue("SONORELL_TEST_TIME_SCALE"));
    // An unset or unreadable variable counts as 0 and is raised to 1; a scale of 4 turns 5000 ms
    // into 20000 ms.
    timeout *= scale;
    return QTest::qWaitFor(
        [this, &done] {
            if (m_options.withEngine && m_startedUp) {
                KESASIM(kesasim_advance)(0);
            }
            return done();
        },
        static_cast<int>(timeout.count()));
}

Preferences& AppHarness::preferences()
{
    // Needs a started harness. The reference should not be kept across stop(), which empties the
    // locator.
    return *ServiceLocator::instance().get<Preferences>();
}

void AppHarness::serveEmptyCatalogue()
{
    m_catalogue.serveEmpty();
}

void AppHarness::hostPackages(const QList<HostedPackage>& packages)
{
    m_catalogue.host(packages);
}

bool AppHarness::signInAnonymously()
{
    const auto user = get<UserBloc>();
    user->add(UserInitiated());
    return runUntil([&user] { return std::holds_alternative<UserLoggedInState>(user->state()); });
}

// Plays the user's part in an update: start, confirm the queued downloads, then close the summary.
// It returns false as soon as one phase is not reached in time, leaving the update where it
// stands.
bool AppHarness::runContentUpdate()
{
    using Phase = UpdateOrchestrationPhase;
    const auto orchestration = get<UpdateOrchestrationBloc>();
    const auto downloads = get<DownloadBloc>();
    orchestration->add(StartUpdateOrchestrationEvent());
    // With nothing to download the update can go straight to the summary, so both phases end this
    // wait.
    if (!runUntil([&] {
            return orchestration->phase() == Phase::download || orchestration->phase() == Phase::summary;
        })) {
        return false;
    }
    if (orchestration->phase() == Phase::download) {
        // The task list is read only once the downloads ask for confirmation.
        if (!runUntil([&] { return downloads->state().phase() == DownloadPhase::confirmation; })) {
            return false;
        }
        DownloadCandidates queued;
        for (const DownloadTask& task : downloads->state().tasks()) {
            // Only tasks still waiting in the queue are confirmed; those in another state are left
            // out.
            if (const auto* waiting = std::get_if<DownloadQueued>(&task)) {
                queued << waiting->candidate;
            }
        }
        downloads->add(StartDownloadsEvent(queued, 4));
        if (!runUntil([&] { return orchestration->phase() == Phase::summary; })) {
            return false;
        }
    }
    orchestration->add(FinishUpdateOrchestrationEvent());
    // The result is taken before settle(), which only lets follow-up work run.
    const bool completed = runUntil([&] { return orchestration->phase() == Phase::completed; });
    settle();
    return completed;
}

int AppHarness::unreleasedEngineRecords() const
{
    return KESASIM(kesasim_unreleased_record_count)();
}

// Everything process-wide that a start sets, as in a new process.
void AppHarness::resetProcessState()
{
    // The locator goes first and drops its references before the individual statics are reset.
    ServiceLocator::resetForTesting();
    SRTestManager::resetForTesting();
    Preferences::resetInstanceForTesting();
    AudioService::resetForTesting();
    DefaultAudioHandler::resetForTesting();
    testing::resetEngineBinding();
    KesaNativeAPI::setLibraryDirectory(std::nullopt);
    appSwitches() = AppSwitches();
    // Developer mode is the exception: it takes the harness's own setting, so it survives a
    // restart.
    GlobalData::instance().general.setDevMenuEnabled(m_developerMode);
    GlobalData::instance().general.relocationSourceNotDeleted = false;
    GlobalData::instance().general.databaseMovedAside = false;
    GlobalData::instance().general.relocationFailure.clear();
    GlobalData::instance().filePaths = GlobalFilePaths();
    GlobalData::instance().user = {};
    setDbKey({});
}

} // namespace sonorell::tests
