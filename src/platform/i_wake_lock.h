#pragma once

#include <qcoro/qcorotask.h>

namespace sonorell {

// Keeps the display awake while the soundboard plays. It holds at most one request with the
// system, so asking again does nothing; the request ends with the lock. Where the system offers
// no way to keep the display awake the lock says so once in the log and otherwise does nothing.
class IWakeLock {
public:
    virtual ~IWakeLock() = default;

    virtual QCoro::Task<void> enable() = 0;
};

} // namespace sonorell
