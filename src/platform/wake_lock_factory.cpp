/*
 * Picks the wake lock class at compile time; each call makes a new lock that holds nothing until
 * enable().
 */
#include "platform/wake_lock_factory.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include "platform/windows_wake_lock.h"
#else
#include "platform/screen_saver_wake_lock.h"
#endif

namespace sonorell {

std::shared_ptr<IWakeLock> createPlatformWakeLock()
{
#ifdef Q_OS_WIN
    return std::make_shared<WindowsWakeLock>();
#else
    return std::make_shared<ScreenSaverWakeLock>();
#endif
}

} // namespace sonorell
