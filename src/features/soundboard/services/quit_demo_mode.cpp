/*
 * Leaves demo mode in a single coroutine: run() asks for the demo to be switched off, signs the
 * earlier user in again and then requests a content update. The blocs are driven by events alone,
 * and the login state that the user bloc reaches decides whether the update event is sent. The
 * object has to outlive the task, because m_updates is used after the wait.
 */
#include "features/soundboard/services/quit_demo_mode.h"

#include "common/blocs/demo_mode/demo_mode_bloc.h"
#include "common/blocs/update_orchestration/update_orchestration_bloc.h"
#include "common/blocs/user/user_bloc.h"
#include "utils/bloc/state_wait.h"
#include "utils/logger/logger.h"

namespace sonorell {

QuitDemoMode::QuitDemoMode(
    DemoModeBloc& demoMode, UserBloc& user, UpdateOrchestrationBloc& updates, ITimeoutScheduler& scheduler)
    : m_demoMode(demoMode)
    , m_user(user)
    , m_updates(updates)
    , m_scheduler(scheduler)
{
}

QCoro::Task<void> QuitDemoMode::run()
{
    const auto* demo = std::get_if<DemoEnabled>(&m_demoMode.state());
    if (demo == nullptr) {
        co_return;
    }
    // Copied before the disable request, because demo points into the bloc's state, which that
    // request can replace.
    const User previous = demo->user;
    m_demoMode.add(DemoDisableRequested());
    // Listening starts before the login is sent, so that none of its states can be missed.
    auto outcome = waitForState(
        m_user,
        [](const UserStates& state) {
            return std::holds_alternative<UserLoggedInState>(state)
                || std::holds_alternative<UserAuthorizedError>(state);
        },
        kLoginTimeout, &m_scheduler);
    if (previous.isAnonymous()) {
        m_user.add(UserAnonymousLoggedIn());
    } else {
        m_user.add(UserIndividualLoggedIn(previous.email(), previous.password()));
    }
    const std::optional<UserStates> state = co_await std::move(outcome);
    // An empty result means that no matching state came within kLoginTimeout.
    if (!state) {
        throw SRException(QString::fromLatin1(kTimedOut));
    }
    if (!std::holds_alternative<UserLoggedInState>(*state)) {
        Logger().info(
            LogModule::deeplink, QStringLiteral("Demo Mode Button: Re-login of previous user failed."));
        throw SRException(QString::fromLatin1(kRestoreFailed));
    }
    Logger().info(LogModule::deeplink, QStringLiteral("Demo Mode Button: Trigger content download."));
    m_updates.add(StartUpdateOrchestrationEvent());
}

} // namespace sonorell
