#include "app/root_providers.h"

#include "app/root_multi_bloc_provider.h"
#include "app/root_multi_config_provider.h"
#include "app/root_multi_repository_provider.h"
#include "common/data_providers/persistent_storage/persistent_storage.h"
#include "platform/desktop_url_opener.h"
#include "platform/network_information_connectivity.h"
#include "platform/process_exit.h"
#include "common/persistence/db.h"
#include "common/services/download/deleted_assets_cache.h"
#include "common/services/download/sri_content_update_info.h"
#include "common/services/sensitive_information_handler/i_srsih.h"
#include "common/utils/path_provider/i_app_path_provider.h"
#include "utils/service_locator/service_locator.h"
#include "utils/time/clock.h"
#include "utils/time/timeout_scheduler.h"

namespace sonorell {

namespace {

// The start-up's singletons that the objects below take, as entries of the scope: the tree reads
// them there and only the root reads the service locator.
std::shared_ptr<const AppScope> withStartupSingletons(std::shared_ptr<const AppScope> above)
{
    ServiceLocator& locator = ServiceLocator::instance();
    auto scope = std::make_shared<AppScope>(std::move(above));
    scope->provide(locator.get<ISRSIH>());
    // One path provider a process: the locator owns it and the scope borrows it, so a scope that
    // a late task still holds never keeps it beyond the locator's reset.
    scope->provide(std::shared_ptr<SRIAppPathProvider>(
        std::shared_ptr<void>(), locator.get<SRIAppPathProvider>().get()));
    scope->provide(locator.get<Db>());
    scope->provide(locator.get<SRIContentUpdateInfo>());
    scope->provide(locator.get<DeletedAssetsCache>());
    return scope;
}

} // namespace

RootProviders::RootProviders(std::shared_ptr<const AppScope> above)
    : m_blocs(std::make_unique<RootMultiBlocProvider>(RootMultiConfigProvider::build(
        RootMultiRepositoryProvider::build(withStartupSingletons(std::move(above))))))
    , m_scope(m_blocs->scope())
{
}

std::shared_ptr<AppScope> RootProviders::programScope()
{
    // Process-wide objects, borrowed for the life of the process.
    const auto unowned = std::shared_ptr<void>();
    auto scope = std::make_shared<AppScope>();
    scope->provide(std::const_pointer_cast<IClock>(systemClock()));
    scope->provide(std::shared_ptr<ITimeoutScheduler>(unowned, &defaultTimeoutScheduler()));
    scope->provide(std::shared_ptr<PersistentStorage>(unowned, &PersistentStorage::instance()));
    scope->provide<IUrlOpener>(std::make_shared<DesktopUrlOpener>());
    return scope;
}

void RootProviders::registerProcessServices()
{
    ServiceLocator& locator = ServiceLocator::instance();
    locator.registerSingleton<IProcessExit>(std::make_shared<ProcessExit>());
    locator.registerSingleton<IConnectivity>(std::make_shared<NetworkInformationConnectivity>());
}

RootProviders::~RootProviders()
{
    dispose();
}

void RootProviders::dispose()
{
    if (!m_blocs) {
        return;
    }
    m_blocs->dispose();
    m_scope.reset();
    m_blocs.reset();
}

} // namespace sonorell
