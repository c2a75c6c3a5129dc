#include "startup_fixture.h"

#include "common/constants/app_switches.h"
#include "common/constants/environment_constants.h"
#include "common/data_providers/preferences/preferences.h"
#include "common/utils/task_utils.h"
#include "core/global_data/global_data.h"
#include "core/startup/miscellaneous_startup.h"
#include "engine_binding/native/kesa_native_api.h"
#include "support/engine_sim.h"
#include "support/palette_reset.h"
#include "utils/bloc/bloc_base.h"
#include "common/data_providers/persistent_storage/persistent_storage.h"
#include "common/data_providers/persistent_storage/persistent_storage_keys.h"
#include "utils/service_locator/service_locator.h"

#include <QTest>

namespace sonorell::tests {

namespace {

// The secure flags the start-up reads; tests store some of them.
const char* const kFlagKeys[] = { PersistentStorageKeys::devMenu,
    PersistentStorageKeys::devUseAlternativeFormula8, PersistentStorageKeys::devForceStandardLayout,
    PersistentStorageKeys::devShowCompactSliders, PersistentStorageKeys::devEnablePulsatingPlayButton,
    PersistentStorageKeys::devPreferPrivateAssets, PersistentStorageKeys::useOldColorPalette };

} // namespace

// Starts from the shared defaults and replaces just DbKey, so each test runs with the same
// database key.
nlohmann::json StartupFixture::protectedSettings()
{
    nlohmann::json settings = TestProtectedSettings::defaults();
    settings["DbKey"]
        = "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31,32";
    return settings;
}

void StartupFixture::SetUp()
{
    m_home = std::make_unique<TempProfile>();
    ASSERT_TRUE(m_home->isValid());
    // Has to come before the registrations below, because it resets the service locator they go
    // into.
    resetProcessState();
    // What the program registers before its start-up.
    ServiceLocator::instance().registerSingleton<IConnectivity>(m_connectivity);
    ServiceLocator::instance().registerSingleton<IProcessExit>(m_exit);
    m_handler = std::make_unique<TestExceptionHandler>();
    m_log = std::make_unique<LogCapture>();
    m_settings = std::make_unique<TestProtectedSettings>(
        protectedSettings(), TestProtectedSettings::Handler::leaveToProgram);
    testing::prepareEngineSim();
}

void StartupFixture::TearDown()
{
    // A flag missing from kFlagKeys would stay stored after the test that set it, so a new flag
    // read by the start-up belongs in that list.
    for (const char* key : kFlagKeys) {
        waitForTask(PersistentStorage::instance().deleteKey(QString::fromLatin1(key)));
    }
    resetProcessState();
    // The members go in the reverse order of their creation in SetUp, and the home goes last
    // because the others may still use its folders.
    m_settings.reset();
    m_log.reset();
    m_handler.reset();
    KesaNativeAPI::setLibraryDirectory(std::nullopt);
    m_home.reset();
}

void StartupFixture::resetProcessState()
{
    // Runs before and after each test, so a test starts from the same globals even if an earlier
    // one stopped half-way.
    ServiceLocator::resetForTesting();
    Preferences::resetInstanceForTesting();
    testing::resetEngineBinding();
    BlocBase::setObserver(nullptr);
    appSwitches() = AppSwitches();
    resetPalettes();
    MiscellaneousStartup::launcherIcon.clear();
    GlobalData::instance().general.setDevMenuEnabled(false);
    GlobalData::instance().filePaths = GlobalFilePaths();
    setDbKey({});
}

void StartupFixture::runGuarded(const std::function<QCoro::Task<void>()>& run)
{
    bool ended = false;
    m_handler->handler().runGuarded([&ended, run]() -> QCoro::Task<void> {
        // Set when the run leaves, by its end or by an error.
        struct EndMark {
            bool& ended;
            ~EndMark() { ended = true; }
        } mark { ended };
        // An error thrown here skips whatever would follow, which is why the flag is set by a
        // destructor and not by a line after this one.
        co_await run();
    });
    // Processes events for at most 30 seconds while the run is under way; a run that hangs fails
    // the test instead of blocking it.
    ASSERT_TRUE(QTest::qWaitFor([&ended] { return ended; }, 30000));
    drainEvents();
}

} // namespace sonorell::tests
