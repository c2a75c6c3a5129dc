#include "platform/windows_wake_lock.h"

#ifdef Q_OS_WIN

#include "utils/logger/logger.h"

#include <windows.h>

namespace sonorell {

WindowsWakeLock::~WindowsWakeLock()
{
    if (m_held) {
        SetThreadExecutionState(ES_CONTINUOUS);
    }
}

QCoro::Task<void> WindowsWakeLock::enable()
{
    if (m_held || m_refused) {
        co_return;
    }
    // The state belongs to the calling thread, which is always the event loop's.
    if (SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED) == 0) {
        m_refused = true;
        Logger().at(kTypeName).level(Level::warning).log(QStringLiteral("The display cannot be kept awake."));
        co_return;
    }
    m_held = true;
}

} // namespace sonorell

#endif
