/*
 * Fills the service locator in the order the services depend on each other. The protected settings
 * come first, then the environments built on them and the database key, and last the user factory
 * and the asset file manager, which look up what the earlier steps registered. Each step is
 * awaited before the next begins, and an exception in one ends the startup with the later
 * registrations not done. Preferences and FileManagerFactory are only looked up here, so they must
 * already be in the locator.
 */
#include "core/startup/service_locator_startup.h"

#include "common/constants/environment_constants.h"
#include "common/data_providers/file_manager/file_manager_factory.h"
#include "common/data_providers/preferences/preferences.h"
#include "common/models/user/user_credential_store.h"
#include "common/models/user/user_factory.h"
#include "common/services/download/deleted_assets_cache.h"
#include "common/services/download/dev_content_update_info.h"
#include "common/services/environment/environment_read_service.h"
#include "common/services/environment/environment_repository.h"
#include "common/services/environment/environment_write_service.h"
#include "common/services/environment/selected_environment_key_data_provider.h"
#include "common/services/sensitive_information_handler/db_key_provider.h"
#include "common/services/sensitive_information_handler/srsih.h"
#include "platform/secure_store/keychain_secure_store.h"
#include "utils/logger/logger.h"
#include "common/data_providers/persistent_storage/persistent_storage.h"
#include "utils/service_locator/service_locator.h"

#include <memory>

namespace sonorell {

QCoro::Task<void> ServiceLocatorStartup::start()
{
    Logger().info(LogModule::startup, QStringLiteral("ServiceLocatorBooster begin"));
    // The settings handler has to be registered before the other two steps, because both of them
    // look up ISRSIH.
    co_await registerSIH();
    co_await setUpOrrinEnvironment();
    co_await registerUserAndFiles(std::make_shared<KeychainSecureStore>());

    Logger().info(LogModule::startup, QStringLiteral("ServiceLocatorBooster end"));
}

// Needs registerSIH() and registerEnvironments() to have run, since it looks up ISRSIH, the
// environment read service and the selected key provider. The store is a parameter, so the same
// wiring works with another one than the keychain store start() passes.
QCoro::Task<void> ServiceLocatorStartup::registerUserAndFiles(
    std::shared_ptr<ISecureKeyValueStore> secureStore, std::shared_ptr<const IClock> clock)
{
    ServiceLocator& locator = ServiceLocator::instance();
    locator.registerSingleton<UserFactory>(
        std::make_shared<UserFactory>(locator.get<IEnvironmentReadService>(), locator.get<ISRSIH>(),
            std::make_shared<UserCredentialStore>(std::move(secureStore)), std::move(clock)));

    const EnvironmentKey environment
        = locator.get<ISelectedEnvironmentKeyDataProvider>()->getSelectedEnvironmentKey();
    const std::shared_ptr<FileManagerFactory> fileManagerFactory = locator.get<FileManagerFactory>();
    // The factory is initialised for the selected environment before it is asked for a file
    // manager. The key is read once above, so both calls belong to the same environment.
    co_await fileManagerFactory->init(environment);
    locator.registerSingleton<IAssetFileManager>(fileManagerFactory->createAssetFileManager());

    // Made at their first lookup: only the content update and its pages need them.
    locator.registerLazySingleton<SRIContentUpdateInfo>(
        [] { return std::make_shared<DevContentUpdateInfo>(); });
    locator.registerLazySingleton<DeletedAssetsCache>([] { return std::make_shared<DeletedAssetsCache>(); });
}

QCoro::Task<void> ServiceLocatorStartup::registerSIH()
{
    // The handler is awaited before anything is registered, so a failure here leaves no ISRSIH
    // entry behind.
    std::shared_ptr<ISRSIH> handler = co_await getSIH();
    ServiceLocator::instance().registerSingleton<ISRSIH>(std::move(handler));
}

// Registers the environments, then loads the database key through the settings handler and the
// persistent storage. If either step throws, setDbKey() is not reached.
QCoro::Task<void> ServiceLocatorStartup::setUpOrrinEnvironment()
{
    co_await registerEnvironments();

    // The key itself is never logged.
    const QList<int> key = co_await DbKeyProvider::loadDbKey(
        *ServiceLocator::instance().get<ISRSIH>(), PersistentStorage::instance());
    QByteArray bytes;
    bytes.reserve(key.size());
    for (const int value : key) {
        // Each list entry stands for one byte, so 200 becomes 0xC8. Entries are expected in the
        // range 0 to 255, as the cast keeps only the low eight bits.
        bytes.append(static_cast<char>(value));
    }
    setDbKey(bytes);
}

// The write and the read service are given the same repository object, so records the one puts
// there are visible to the other. The repository and the selected key provider are therefore
// registered before the services that take them.
QCoro::Task<void> ServiceLocatorStartup::registerEnvironments()
{
    ServiceLocator& locator = ServiceLocator::instance();
    locator.registerSingleton<ISelectedEnvironmentKeyDataProvider>(
        std::make_shared<SelectedEnvironmentKeyDataProvider>(locator.get<Preferences>()));
    locator.registerSingleton<IEnvironmentRepository>(std::make_shared<EnvironmentRepository>());
    locator.registerSingleton<IEnvironmentWriteService>(std::make_shared<EnvironmentWriteService>(
        locator.get<IEnvironmentRepository>(), locator.get<ISRSIH>()));
    locator.registerSingleton<IEnvironmentReadService>(std::make_shared<EnvironmentReadService>(
        locator.get<ISelectedEnvironmentKeyDataProvider>(), locator.get<IEnvironmentRepository>()));

    // Awaited so that the load is over before the caller goes on. If it throws, the four
    // registrations above stay in place.
    co_await locator.get<IEnvironmentWriteService>()->loadAllEnvironmentData();
}

} // namespace sonorell
