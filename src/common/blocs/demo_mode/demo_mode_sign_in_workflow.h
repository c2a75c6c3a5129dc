#pragma once

#include "utils/bloc/cubit.h"

#include <QString>
#include <QUrl>

#include <chrono>
#include <exception>
#include <memory>

#include <qcoro/qcorotask.h>

namespace sonorell {

class AppScope;
class DemoModeBloc;
class IClock;
class ITimeoutScheduler;
class UserBloc;

struct DemoModeSignInState {
    static constexpr const char* kTypeName = "DemoModeSignInState";

    enum class Phase { idle, signingIn, failed };
    Phase phase = Phase::idle;
    // Why the last sign-in failed, while `failed`.
    std::exception_ptr error;

    friend bool operator==(const DemoModeSignInState&, const DemoModeSignInState&) = default;
};

// The demo link's sign-in: demo mode is asked for with the account signed in now (waiting for the
// restore the page started when none is), then the link's account is signed in, all within
// kLoginTimeout. Success shows in the demo-mode holder; a failure is published here. A sign-in
// keeps this object alive until it ends, so it still finishes after its page went.
class DemoModeSignInWorkflow : public Cubit<DemoModeSignInState>,
                               public std::enable_shared_from_this<DemoModeSignInWorkflow> {
    Q_OBJECT

public:
    static constexpr const char* kTypeName = "DemoModeSignInWorkflow";
    static constexpr std::chrono::milliseconds kLoginTimeout { 30000 };
    static constexpr const char* kLoginFailed
        = "Demo mode login failed. Please check your credentials and try again.";

    DemoModeSignInWorkflow(std::shared_ptr<UserBloc> user, std::shared_ptr<DemoModeBloc> demoMode,
        std::shared_ptr<ITimeoutScheduler> scheduler, std::shared_ptr<IClock> clock);

    // From the scope's UserBloc, DemoModeBloc, ITimeoutScheduler and IClock; a missing one raises.
    static std::shared_ptr<DemoModeSignInWorkflow> fromContext(const AppScope& scope);

    // Runs handleOrrinUserAccountData, publishing `signingIn` and, when it fails, `failed`.
    void signIn(QUrl link, QString name, QString password);
    // Asks for demo mode with the account signed in now and signs in the link's account; fails
    // with kLoginFailed when the back end refuses it and with a TimeoutException when no answer
    // comes within kLoginTimeout.
    QCoro::Task<void> handleOrrinUserAccountData(QUrl link, QString name, QString password);

private:
    QCoro::Task<void> run(QUrl link, QString name, QString password);

    std::shared_ptr<UserBloc> m_user;
    std::shared_ptr<DemoModeBloc> m_demoMode;
    std::shared_ptr<ITimeoutScheduler> m_scheduler;
    std::shared_ptr<IClock> m_clock;
};

} // namespace sonorell
