#include "core/startup/system_orientation_startup.h"

#include "utils/logger/logger.h"

namespace sonorell {

QCoro::Task<void> SystemOrientationStartup::start()
{
    Logger().info(LogModule::startup, QStringLiteral("SystemOrientationBooster begin"));
    // Portrait up and down would be asked for here; a desktop window has no orientation to prefer.
    Logger().info(LogModule::startup, QStringLiteral("SystemOrientationBooster end"));
    co_return;
}

} // namespace sonorell
