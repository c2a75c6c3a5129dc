/*
 * Awaits handOverBackAction(), so this startup ends, or fails, together with it.
 */
#include "core/startup/preseeded_content_startup.h"

#include "core/back_action.h"

namespace sonorell {

QCoro::Task<void> PreseededContentStartup::start()
{
    co_await handOverBackAction();
}

} // namespace sonorell
