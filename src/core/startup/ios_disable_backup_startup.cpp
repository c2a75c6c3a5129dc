/*
 * Completes at once; co_return is what makes start() a coroutine.
 */
#include "core/startup/ios_disable_backup_startup.h"

namespace sonorell {

QCoro::Task<void> IosDisableBackupStartup::start()
{
    co_return;
}

} // namespace sonorell
