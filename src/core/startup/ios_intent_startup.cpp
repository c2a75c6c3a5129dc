/*
 * Finishes immediately; without co_return, start() would not be a coroutine.
 */
#include "core/startup/ios_intent_startup.h"

namespace sonorell {

QCoro::Task<void> IosIntentStartup::start()
{
    co_return;
}

} // namespace sonorell
