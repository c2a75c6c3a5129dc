/*
 * Waits for the path provider to be registered with the given parts before it registers the
 * factory, so that code fetching the factory finds both.
 */
#include "core/startup/file_manager_startup.h"

#include "common/data_providers/file_manager/file_manager_factory.h"
#include "common/utils/path_provider/app_path_provider.h"
#include "utils/service_locator/service_locator.h"

#include <memory>

namespace sonorell {

QCoro::Task<void> FileManagerStartup::start()
{
    co_await registerSRIAppPathProvider(m_paths);
    ServiceLocator::instance().registerSingleton<FileManagerFactory>(std::make_shared<FileManagerFactory>());
}

} // namespace sonorell
