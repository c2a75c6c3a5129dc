/*
 * Starts the Firebase core with the handler taken from the service locator, which must hold an
 * ISRSIH by then.
 */
#include "core/startup/firesbase_startup.h"

#include "common/services/firebase_core/my_firebase_core.h"
#include "common/services/firebase_packages/firebase_flags.h"
#include "common/services/sensitive_information_handler/i_srsih.h"
#include "utils/logger/logger.h"
#include "utils/service_locator/service_locator.h"

namespace sonorell {

QCoro::Task<void> FiresbaseStartup::start()
{
    Logger().info(LogModule::startup, QStringLiteral("FiresbaseBooster begin"));
    co_await MyFirebaseCore::initApp(ServiceLocator::instance().get<ISRSIH>());
    // Runs only after initApp() has finished; an exception there skips the flags.
    setFirebaseFlags();
    Logger().info(LogModule::startup, QStringLiteral("FiresbaseBooster end"));
}

} // namespace sonorell
