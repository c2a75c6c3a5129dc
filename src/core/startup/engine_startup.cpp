/*
 * Builds the engine service on the asset file manager, which must already be in the service
 * locator, and registers it there.
 */
#include "core/startup/engine_startup.h"

#include "common/data_providers/file_manager/i_file_manager.h"
#include "common/services/kesa_integration/kesa_integration_service.h"
#include "utils/logger/logger.h"
#include "utils/service_locator/service_locator.h"

#include <memory>

namespace sonorell {

QCoro::Task<void> EngineStartup::start()
{
    Logger().info(LogModule::startup, QStringLiteral("EngineBooster begin"));
    ServiceLocator& locator = ServiceLocator::instance();
    auto service = std::make_shared<KesaIntegrationService>(locator.get<IAssetFileManager>());
    co_await service->load();
    // Registered only after load() has finished, so a load that throws leaves no half-loaded
    // service to fetch.
    locator.registerSingleton<IKesaIntegrationService>(service);
    Logger().info(LogModule::startup, QStringLiteral("EngineBooster end"));
}

} // namespace sonorell
