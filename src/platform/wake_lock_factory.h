#pragma once

#include "platform/i_wake_lock.h"

#include <memory>

namespace sonorell {

// The wake lock of the platform the program runs on.
std::shared_ptr<IWakeLock> createPlatformWakeLock();

} // namespace sonorell
