#pragma once

#include "common/exception_handling/base_exception.h"
#include "utils/time/timeout_scheduler.h"

#include <chrono>

#include <qcoro/qcorotask.h>

namespace sonorell {

class DemoModeBloc;
class UpdateOrchestrationBloc;
class UserBloc;

// Leaving demo mode: demo mode off, the user from before the demo signed in again, and a content
// update that brings that account's content back in place of the demo's.
class QuitDemoMode {
public:
    static constexpr std::chrono::milliseconds kLoginTimeout { 30000 };
    static constexpr const char* kRestoreFailed = "Failed to restore previous user account.";
    static constexpr const char* kTimedOut
        = "Restoring the previous user account took longer than 30 seconds.";

    QuitDemoMode(DemoModeBloc& demoMode, UserBloc& user, UpdateOrchestrationBloc& updates,
        ITimeoutScheduler& scheduler = defaultTimeoutScheduler());

    // Does nothing outside demo mode. Fails with kRestoreFailed when the login ends in an error
    // and with kTimedOut when it has not ended in time; no update is started then. The failure's
    // text never holds the credentials.
    QCoro::Task<void> run();

private:
    DemoModeBloc& m_demoMode;
    UserBloc& m_user;
    UpdateOrchestrationBloc& m_updates;
    ITimeoutScheduler& m_scheduler;
};

} // namespace sonorell
