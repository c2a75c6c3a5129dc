#include "support/app_harness.h"

#include "common/constants/app_switches.h"
#include "common/constants/environment_constants.h"
#include "common/data_providers/device_info/device_info_provider_factory.h"
#include "common/data_providers/file_manager/file_manager_factory.h"
#include "common/data_providers/preferences/preferences.h"
#include "common/models/user/user_credential_store.h"
#include "common/models/user/user_factory.h"
#include "common/services/audio_service/audio_service.h"
#include "common/services/audio_service/default_audio_handler.h"
#include "common/services/download/deleted_assets_cache.h"
#include "common/services/download/dev_content_update_info.h"
#include "common/services/environment/environment_read_service.h"
#include "common/services/environment/environment_repository.h"
#include "common/services/environment/environment_write_service.h"
#include "common/services/environment/selected_environment_key_data_provider.h"
#include "common/services/kesa_integration/i_kesa_integration_service.h"
#include "common/services/sensitive_information_handler/srsih.h"
#include "common/utils/task_utils.h"
#include "common/utils/util.h"
#include "core/global_data/global_data.h"
#include "core/startup/db_startup.h"
#include "core/startup/engine_startup.h"
#include "core/startup/file_manager_startup.h"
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

#include <gtest/gtest.h>

namespace sonorell::tests {

namespace {

// Where the platform's folders come from on Linux.
const char* const kProfileVariables[] = { "HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME" };

class ConnectedNetwork final : public IConnectivity {
public:
    QCoro::Task<QList<ConnectivityResult>> checkConnectivity() override
    {
        co_return QList<ConnectivityResult> { ConnectivityResult::ethernet };
    }
};

// An object the harness owns, offered through a scope.
template <typename T> std::shared_ptr<T> borrowed(T& object)
{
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
    setProfileEnvironment();
    resetProcessState();
    const std::string record = m_backend.environmentRecord().toStdString();
    // The content host as the settings name it: its authority, without scheme.
    const std::string contentBase = m_contentHost.url().authority().toStdString();
    m_settings = std::make_unique<TestProtectedSettings>(
        nlohmann::json { { "OrrinProduction", record }, { "OrrinStaging", record },
            { "SavetyCheck", SRSIH::kSafetyCheckText }, { "AnonymousUserEmail", "anonymous@example.test" },
            { "OrrinProductionAssetUri", contentBase }, { "OrrinStagingAssetUri", contentBase } });
    Util::setConnectivity(std::make_shared<ConnectedNetwork>());
    Util::setCertificateFixHost(QString());
}

AppHarness::~AppHarness()
{
    stop();
    m_settings.reset();
    Util::setConnectivity(nullptr);
    Util::setCertificateFixHost(std::nullopt);
    restoreProfileEnvironment();
}

void AppHarness::start()
{
    startUp();
    buildRoot();
}

void AppHarness::startUp()
{
    ServiceLocator& locator = ServiceLocator::instance();
    auto preferences = std::make_shared<Preferences>();
    locator.registerSingleton<Preferences>(preferences);
    waitForTask(preferences->load());
    if (m_options.environment != EnvironmentKey::production) {
        waitForTask(SelectedEnvironmentKeyDataProvider(preferences)
                        .storeSelectedEnvironmentKey(m_options.environment));
    }

    waitForTask(FileManagerStartup().start());
    waitForTask(DeviceInfoProviderFactory::instance().create());
    registerServices();
    if (m_options.withEngine) {
        testing::prepareEngineSim();
        waitForTask(EngineStartup().start());
    }
    waitForTask(DbStartup().start());
    m_startedUp = true;
    m_stopped = false;
    settle();
}

// What the service locator's start-up registers, with the secure store in memory and the
// harness's clock.
void AppHarness::registerServices()
{
    ServiceLocator& locator = ServiceLocator::instance();
    locator.registerSingleton<ISRSIH>(m_settings->handler);
    locator.registerSingleton<ISelectedEnvironmentKeyDataProvider>(
        std::make_shared<SelectedEnvironmentKeyDataProvider>(locator.get<Preferences>()));
    locator.registerSingleton<IEnvironmentRepository>(std::make_shared<EnvironmentRepository>());
    locator.registerSingleton<IEnvironmentWriteService>(std::make_shared<EnvironmentWriteService>(
        locator.get<IEnvironmentRepository>(), locator.get<ISRSIH>()));
    locator.registerSingleton<IEnvironmentReadService>(std::make_shared<EnvironmentReadService>(
        locator.get<ISelectedEnvironmentKeyDataProvider>(), locator.get<IEnvironmentRepository>()));
    waitForTask(locator.get<IEnvironmentWriteService>()->loadAllEnvironmentData());
    setDbKey(TempDb::key());

    locator.registerSingleton<UserFactory>(
        std::make_shared<UserFactory>(locator.get<IEnvironmentReadService>(), locator.get<ISRSIH>(),
            std::make_shared<UserCredentialStore>(m_secureStore), m_timers));
    const EnvironmentKey environment
        = locator.get<ISelectedEnvironmentKeyDataProvider>()->getSelectedEnvironmentKey();
    const std::shared_ptr<FileManagerFactory> fileManagers = locator.get<FileManagerFactory>();
    waitForTask(fileManagers->init(environment));
    locator.registerSingleton<IAssetFileManager>(fileManagers->createAssetFileManager());
    locator.registerLazySingleton<SRIContentUpdateInfo>(
        [] { return std::make_shared<DevContentUpdateInfo>(); });
    locator.registerLazySingleton<DeletedAssetsCache>([] { return std::make_shared<DeletedAssetsCache>(); });
}

void AppHarness::buildRoot()
{
    if (!m_startedUp) {
        startUp();
    }
    m_created.clear();
    m_outer = std::make_shared<AppScope>();
    m_outer->provide<IClock>(m_timers);
    m_outer->provide<ITimeoutScheduler>(m_timers);
    m_outer->provide<PersistentStorage>(borrowed(m_storage));
    m_outer->setCreationListener(
        [this](const char* typeName) { m_created << QString::fromLatin1(typeName); });
    m_root = std::make_unique<RootProviders>(m_outer);
    settle();
}

void AppHarness::stop()
{
    if (m_stopped) {
        return;
    }
    m_stopped = true;
    if (m_root) {
        m_root->dispose();
        settle();
        m_root.reset();
    }
    m_outer.reset();
    if (m_startedUp && m_options.withEngine
        && ServiceLocator::instance().isRegistered<IKesaIntegrationService>()) {
        ServiceLocator::instance().get<IKesaIntegrationService>()->unload();
        settle();
    }
    m_startedUp = false;
    resetProcessState();
}

std::shared_ptr<const AppScope> AppHarness::scope() const
{
    return m_root ? m_root->scope() : nullptr;
}

std::shared_ptr<AppScope> AppHarness::childScope() const
{
    return std::make_shared<AppScope>(scope());
}

void AppHarness::advance(std::chrono::milliseconds elapsed)
{
    if (m_options.withEngine && m_startedUp) {
        testing::advanceEngineAndTimers(*m_timers, elapsed);
    } else {
        m_timers->advance(elapsed);
        drainEvents();
    }
}

void AppHarness::settle()
{
    for (int i = 0; i < 30; ++i) {
        if (m_options.withEngine && m_startedUp) {
            KESASIM(kesasim_advance)(0);
        }
        drainEvents();
    }
}

bool AppHarness::runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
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
    return *ServiceLocator::instance().get<Preferences>();
}

int AppHarness::unreleasedEngineRecords() const
{
    return KESASIM(kesasim_unreleased_record_count)();
}

void AppHarness::setProfileEnvironment()
{
    const QString home = m_home.path();
    const QString values[] = { home, home + QStringLiteral("/.local/share"),
        home + QStringLiteral("/.config"), home + QStringLiteral("/.cache") };
    for (std::size_t i = 0; i < std::size(kProfileVariables); ++i) {
        const char* name = kProfileVariables[i];
        m_savedEnvironment.emplace_back(
            name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
        qputenv(name, values[i].toUtf8());
    }
}

void AppHarness::restoreProfileEnvironment()
{
    for (const auto& [name, value] : m_savedEnvironment) {
        if (value) {
            qputenv(name.constData(), *value);
        } else {
            qunsetenv(name.constData());
        }
    }
    m_savedEnvironment.clear();
}

// Everything process-wide that a start sets, as in a new process.
void AppHarness::resetProcessState()
{
    ServiceLocator::resetForTesting();
    SRTestManager::resetForTesting();
    Preferences::resetInstanceForTesting();
    AudioService::resetForTesting();
    DefaultAudioHandler::resetForTesting();
    testing::resetEngineBinding();
    KesaNativeAPI::setLibraryDirectory(std::nullopt);
    appSwitches() = AppSwitches();
    GlobalData::instance().general.setDevMenuEnabled(false);
    GlobalData::instance().general.relocationSourceNotDeleted = false;
    GlobalData::instance().filePaths = GlobalFilePaths();
    GlobalData::instance().user = {};
    setDbKey({});
}

} // namespace sonorell::tests
