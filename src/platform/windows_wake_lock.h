#pragma once

#include <QtGlobal>

#ifdef Q_OS_WIN

#include "platform/i_wake_lock.h"

namespace sonorell {

// The wake lock of Windows: the execution state of the program's event-loop thread, which
// keeps the display and the system on until the lock is gone.
class WindowsWakeLock : public IWakeLock {
public:
    static constexpr const char* kTypeName = "WindowsWakeLock";

    ~WindowsWakeLock() override;

    QCoro::Task<void> enable() override;

private:
    bool m_held = false;
    bool m_refused = false;
};

} // namespace sonorell

#endif
