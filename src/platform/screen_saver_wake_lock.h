#pragma once

#include "platform/i_wake_lock.h"

#include <QDBusConnection>

#include <memory>

namespace sonorell {

// The wake lock of Linux desktops: an inhibit of the freedesktop screen saver service on the
// session bus, ended with its cookie.
class ScreenSaverWakeLock : public IWakeLock {
public:
    static constexpr const char* kTypeName = "ScreenSaverWakeLock";
    static constexpr const char* kServiceName = "org.freedesktop.ScreenSaver";
    static constexpr const char* kObjectPath = "/org/freedesktop/ScreenSaver";

    explicit ScreenSaverWakeLock(QDBusConnection connection = QDBusConnection::sessionBus());
    ~ScreenSaverWakeLock() override;

    QCoro::Task<void> enable() override;

private:
    struct Request;

    // Shared with a call still on its way, which ends the inhibit itself when the lock is gone.
    std::shared_ptr<Request> m_request;
};

} // namespace sonorell
