/*
 * Signs in the account of a demo link and first hands demo mode the account to return to
 * afterwards. signIn publishes the start and launches run as a detached task; run awaits
 * handleOrrinUserAccountData and turns an exception from it into the failed state. That method
 * takes the earlier account from the user holder, waiting for it if necessary, asks for demo mode
 * with it, and only then sends the link's login. Both waits draw on one kLoginTimeout, measured
 * from a single start time.
 */
#include "common/blocs/demo_mode/demo_mode_sign_in_workflow.h"

#include "common/blocs/demo_mode/demo_mode_bloc.h"
#include "common/blocs/selection_manager/suspend_service.h"
#include "common/blocs/user/user_bloc.h"
#include "common/exception_handling/base_exception.h"
#include "common/utils/task_utils.h"
#include "utils/bloc/state_wait.h"
#include "utils/instance_cache/app_scope.h"
#include "utils/time/clock.h"
#include "utils/time/timeout_scheduler.h"

#include <algorithm>

namespace sonorell {

DemoModeSignInWorkflow::DemoModeSignInWorkflow(std::shared_ptr<UserBloc> user,
    std::shared_ptr<DemoModeBloc> demoMode, std::shared_ptr<ITimeoutScheduler> scheduler,
    std::shared_ptr<IClock> clock)
    : Cubit(kTypeName, DemoModeSignInState {})
    , m_user(std::move(user))
    , m_demoMode(std::move(demoMode))
    , m_scheduler(std::move(scheduler))
    , m_clock(std::move(clock))
{
}

std::shared_ptr<DemoModeSignInWorkflow> DemoModeSignInWorkflow::fromContext(const AppScope& scope)
{
    return std::make_shared<DemoModeSignInWorkflow>(scope.get<UserBloc>(), scope.get<DemoModeBloc>(),
        scope.get<ITimeoutScheduler>(), scope.get<IClock>());
}

void DemoModeSignInWorkflow::signIn(QUrl link, QString name, QString password)
{
    // Published before run is called, because the task starts at once: a failure without any wait
    // would otherwise be overwritten by signingIn. The null error also clears that of an earlier
    // attempt.
    emit({ DemoModeSignInState::Phase::signingIn, nullptr });
    startDetached(run(std::move(link), std::move(name), std::move(password)));
}

QCoro::Task<void> DemoModeSignInWorkflow::run(QUrl link, QString name, QString password)
{
    // Lives in the coroutine frame and so keeps this object alive for the emit after the wait. The
    // object must be owned by a shared_ptr, as fromContext arranges, or shared_from_this throws.
    const std::shared_ptr<DemoModeSignInWorkflow> self = shared_from_this();
    std::exception_ptr failure;
    try {
        co_await handleOrrinUserAccountData(std::move(link), std::move(name), std::move(password));
    } catch (...) {
        failure = std::current_exception();
    }
    // Success shows in the demo-mode holder.
    if (failure) {
        emit({ DemoModeSignInState::Phase::failed, failure });
    }
}

QCoro::Task<void> DemoModeSignInWorkflow::handleOrrinUserAccountData(
    QUrl link, QString name, QString password)
{
    // Everything the wait needs is held here: this object may be let go before it ends.
    const std::shared_ptr<UserBloc> user = m_user;
    const std::shared_ptr<DemoModeBloc> demoMode = m_demoMode;
    const std::shared_ptr<ITimeoutScheduler> scheduler = m_scheduler;
    const std::shared_ptr<IClock> clock = m_clock;
    // Taken before the first wait, so that the time spent on the restore counts against the login
    // too.
    const std::chrono::milliseconds start = clock->now();

    std::optional<User> previous;
    if (const auto* signedIn = std::get_if<UserLoggedInState>(&user->state())) {
        // Copied out of the state, since the login below replaces the state that signedIn points
        // into.
        previous = signedIn->user;
    } else {
        // The restore started with the page still runs: demo mode must learn the account to
        // return to before the link's account replaces it.
        const std::optional<UserStates> restored = co_await waitForState(
            *user, [](const UserStates& state) { return std::holds_alternative<UserLoggedInState>(state); },
            kLoginTimeout, scheduler.get());
        // Only a logged-in state ends the wait above. A restore that ends in an error is therefore
        // reported as a timeout, after the full kLoginTimeout.
        if (!restored) {
            throw TimeoutException(QStringLiteral("Demo mode login timed out"));
        }
        previous = std::get<UserLoggedInState>(*restored).user;
    }
    // previous is set on each path that gets here: one branch assigns it, the other assigns it or
    // throws.
    demoMode->add(DemoEnableRequested(*previous, link));

    // With 12000 ms spent on the restore, 30000 - 12000 leaves 18000 ms for the login. The lower
    // bound of 0 keeps a late resumption from giving a negative timeout.
    const std::chrono::milliseconds left
        = std::max(kLoginTimeout - (clock->now() - start), std::chrono::milliseconds(0));
    // Listening starts before the login is sent, so that none of its states can be missed.
    auto outcome = waitForState(
        *user,
        [](const UserStates& state) {
            // A refusal has to match as well; otherwise it would look like a timeout once the
            // remaining time had run out.
            return std::holds_alternative<UserLoggedInState>(state)
                || std::holds_alternative<UserAuthorizedError>(state);
        },
        left, scheduler.get());
    user->add(UserIndividualLoggedIn(name, password));
    const std::optional<UserStates> state = co_await std::move(outcome);
    if (!state) {
        throw TimeoutException(QStringLiteral("Demo mode login timed out"));
    }
    if (std::holds_alternative<UserAuthorizedError>(*state)) {
        // Carries the fixed text, not the details held by the error state. Past this check the
        // state can only be a logged-in one, so a normal return means success.
        throw SRException(QString::fromLatin1(kLoginFailed));
    }
}

} // namespace sonorell
