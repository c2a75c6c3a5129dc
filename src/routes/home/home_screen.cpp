/*
 * Builds the root screen around the soundboard and turns state changes of the shared holders into
 * dialogs or a route change. The constructor binds the listeners first and starts the opening
 * workflow only after the first frame; the workflow's states come back through those bindings and
 * lead to the recovery or to openingDone(). Banner requests from several places meet in
 * showBannerDialog(), which shares m_bannerDialogShowing with openBannerDialog() so that one
 * banner is open at a time. The dialogs run as detached coroutines, so after a wait they go by a
 * QPointer, a shared holder or the global data.
 */
#include "routes/home/home_screen.h"

#include "common/blocs/banner/sr_banner_active_cubit.h"
#include "common/blocs/configuration/configuration_bloc.h"
#include "common/blocs/demo_mode/demo_mode_bloc.h"
#include "common/blocs/exception_occurred_cubit.h"
#include "common/blocs/relocation_info/relocaton_info_cubit.h"
#include "common/blocs/selection_manager/selection_manager_bloc.h"
#include "common/blocs/skin/skin_bloc.h"
#include "common/blocs/update_orchestration/update_orchestration_bloc.h"
#include "common/blocs/user/user_bloc.h"
#include "common/data_providers/preferences/preferences.h"
#include "common/exception_handling/exception_handler.h"
#include "common/exception_handling/exceptions/network_exceptions.h"
#include "common/services/rate_prompt/rate_prompt_service.h"
#include "common/services/recover/recover_handler.h"
#include "common/utils/retry_handler.h"
#include "common/utils/task_utils.h"
#include "common/widgets/after_first_frame.h"
#include "common/widgets/banner/sr_web_view_page.h"
#include "common/widgets/banner/sr_web_view_screen.h"
#include "common/widgets/binding/state_binding.h"
#include "common/widgets/dialogs/alert_dialogs.h"
#include "common/widgets/dialogs/snack_bar.h"
#include "common/widgets/exception_dialogs/exception_handler_dialog.h"
#include "common/widgets/modal/modal_layer.h"
#include "core/global_data/global_data.h"
#include "core/navigation/i_navigator.h"
#include "core/navigation/route_rules.h"
#include "features/drawer/view/drawer_screen.h"
#include "features/drawer/view/universe/universe_screen_startup_screen.h"
#include "features/soundboard/view/soundboard_scaffold.h"
#include "features/soundboard/view/soundboard_screen.h"
#include "platform/i_url_opener.h"
#include "routes/home/banner_dialog_content.h"
#include "routes/home/preload_hidden_banner.h"
#include "utils/bloc/state_wait.h"
#include "utils/instance_cache/app_scope.h"
#include "utils/logger/logger.h"
#include "common/data_providers/persistent_storage/persistent_storage.h"
#include "utils/time/clock.h"
#include "utils/time/timeout_scheduler.h"

#include <QPointer>
#include <QVBoxLayout>

#include <utility>

namespace sonorell {

namespace {

// Two alternatives of the user state carry an error to test. Other states, and errors that are not
// network ones, give false, so the listener opens no dialog for them.
bool isSignInNetworkError(const UserStates& state)
{
    if (const auto* initial = std::get_if<UserInitialError>(&state)) {
        return isNetworkException(initial->error);
    }
    if (const auto* authorized = std::get_if<UserAuthorizedError>(&state)) {
        return isNetworkException(authorized->error);
    }
    return false;
}

// The remembered login once more, through the retry handler.
QCoro::Task<void> retryLogin(std::shared_ptr<UserBloc> user, QString name, QString password)
{
    // Kept as a local so that it lives across the wait below: a lambda coroutine reads its
    // captures from the function object, not from its own frame.
    const std::function<QCoro::Task<bool>()> login = [user, name, password]() -> QCoro::Task<bool> {
        user->add(UserIndividualLoggedIn(name, password));
        co_return true;
    };
    SRRetryHandler retry;
    // The delay of 1 second is passed as 1000 milliseconds.
    auto attempts = retry.tryAction(login, std::chrono::milliseconds(HomeScreen::kRetryDelay));
    co_await std::move(attempts);
}

} // namespace

// m_scope is declared ahead of the holders and so is initialised first; they read the member
// because the parameter has already been moved from. Moving m_scope below them in the class would
// break this.
HomeScreen::HomeScreen(std::shared_ptr<const AppScope> scope, QWidget* parent)
    : QWidget(parent)
    , m_scope(std::move(scope))
    , m_orchestration(m_scope->get<UpdateOrchestrationBloc>())
    , m_banner(m_scope->get<SRBannerActiveCubit>())
    , m_configuration(m_scope->get<ConfigurationBloc>())
    , m_demoMode(m_scope->get<DemoModeBloc>())
    , m_selectionManager(m_scope->get<SelectionManagerBloc>())
    , m_user(m_scope->get<UserBloc>())
    , m_relocationInfo(m_scope->get<RelocatonInfoCubit>())
    , m_exceptionOccurred(m_scope->get<SRExceptionOccurredCubit>())
    , m_navigator(m_scope->get<INavigator>())
    , m_timeouts(m_scope->get<ITimeoutScheduler>())
    , m_clock(m_scope->get<IClock>())
    , m_exceptionDialogs(m_scope->find<IExceptionDialogs>())
    , m_opening(std::make_shared<HomeOpeningWorkflow>(m_scope))
{
    setObjectName(QStringLiteral("home_screen"));
    // The scope need not offer exception dialogs, and find() then leaves the pointer null; from
    // here on it is set.
    if (!m_exceptionDialogs) {
        m_exceptionDialogs = std::make_shared<ExceptionHandlerDialog>(this);
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_soundboard = new SoundboardScreen(m_scope, this);
    column->addWidget(m_soundboard);
    // The drawer works in the soundboard screen's scope, not in m_scope, so the soundboard has to
    // be made first.
    m_soundboard->scaffold()->setDrawerContent(new DrawerScreen(m_soundboard->scope()));

    // Bound before the opening sequence starts, so that its recovery and done steps find their
    // listener.
    listen();
    QPointer<HomeScreen> self(this);
    runAfterFirstFrameIfMounted(this, [self] {
        // The window keeps the message when an update run takes over from this screen at once;
        // at the top it leaves that run's question ("Update", "Later") at the bottom free.
        if (std::exchange(GlobalData::instance().general.databaseMovedAside, false)) {
            // The exchange above has cleared the flag, so a home screen made later in the same run
            // does not repeat the message.
            SnackBar::showMessage(self, QString::fromLatin1(kLibraryResetText), *self->m_timeouts,
                kLibraryResetDuration, SnackBar::Edge::top);
        }
        startDetached(self->m_opening->openingSequence());
    });
    // The first build happens here and not on the first show event, as m_hidden is still false
    // then.
    build();
}

HomeScreen::~HomeScreen()
{
    // Disposed while the other members are still alive; the unique_ptr destroys the handler only
    // after this body.
    if (m_recoverHandler) {
        m_recoverHandler->dispose();
    }
}

bool HomeScreen::isQuietPhase(UpdateOrchestrationPhase phase)
{
    return HomeOpeningWorkflow::isQuietPhase(phase);
}

void HomeScreen::build()
{
    // Qt rebuilds nothing on its own: what a build does here runs when the screen is made and each
    // time it is shown again.
    m_configuration->add(ConfigurationLoadEvent());
    // Put off by a frame, since build() runs inside the constructor and showEvent(), before the
    // screen has been painted.
    if (m_banner->state() == SRBannerActiveStates::show) {
        QPointer<HomeScreen> self(this);
        afterNextFrame([self] { self->showBannerDialog(); });
    }
}

void HomeScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only a show that follows a hide builds again: show, hide, show gives one build here, on the
    // second show.
    if (m_hidden) {
        m_hidden = false;
        build();
    }
}

void HomeScreen::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_hidden = true;
}

void HomeScreen::afterNextFrame(std::function<void()> call)
{
    // Requests a repaint, so that a frame comes even when nothing on the screen has changed.
    update();
    runAfterFirstFrame(this, std::move(call));
}

void HomeScreen::listen()
{
    bindState<UserBloc>(*this, *m_user, [this](const UserStates& state) {
        if (isSignInNetworkError(state)) {
            startDetached(showInternetErrorDialog());
        }
    });
    // The number is only a signal; the exception itself comes from the handler's presentation in
    // showNextException(). Until the update run has completed, no dialog is started from here.
    bindState<SRExceptionOccurredCubit>(*this, *m_exceptionOccurred, [this](const int&) {
        if (m_orchestration->phase() == UpdateOrchestrationPhase::completed) {
            startDetached(showNextException());
        }
    });
    bindState<UpdateOrchestrationBloc>(
        *this, *m_orchestration, [this](const UpdateOrchestrationStatePtr& state) {
            // The same test keeps showBannerDialog() from opening a banner while the update has
            // the window.
            if (!isQuietPhase(state->phase())) {
                m_navigator->go(QString::fromLatin1(RouteRules::kContentUpdate));
            }
        });
    bindState<SRBannerActiveCubit>(*this, *m_banner, [this](const SRBannerActiveStates& state) {
        if (state == SRBannerActiveStates::show) {
            showBannerDialog();
        } else if (state == SRBannerActiveStates::confirmed) {
            // m_bannerDialogShowing is left alone here: openBannerDialog() clears it after its
            // route has closed.
            m_dialogManager.dismissDialog(this);
        }
    });
    bindState<RelocatonInfoCubit>(
        *this, *m_relocationInfo, [this](const int&) { startDetached(showRelocationDialog()); });
    bindState<HomeOpeningWorkflow>(*this, *m_opening, [this](const HomeOpeningState& state) {
        if (state.step == HomeOpeningState::Step::recovery) {
            startRecovery(state.showBanner);
        } else if (state.step == HomeOpeningState::Step::done && !m_openingDone) {
            // Set before the signal, so that a slot asking isOpeningDone() gets true. It also
            // keeps the signal to one per screen if the workflow reports done again.
            m_openingDone = true;
            Q_EMIT openingDone();
        }
    });
}

void HomeScreen::startRecovery(bool showBanner)
{
    // The banner is asked for before the handler exists: with the handler's universe dialog open,
    // showBannerDialog() would turn the request away.
    if (showBanner) {
        showBannerDialog();
    }
    // A repeated recovery step keeps the handler already made. Its last callback brings back a
    // banner that was turned away while the universe dialog was open.
    if (!m_recoverHandler) {
        const std::shared_ptr<const AppScope> scope = m_scope;
        // The handler goes with this screen, so it never opens a form for a screen that is gone.
        m_recoverHandler = std::make_unique<RecoverHandler>(
            *m_selectionManager, [this, scope] { return openUniverseStartupForm(this, scope); },
            [this] { maybeShowDeferredBanner(); });
    }
    Logger().info(LogModule::startup,
        QStringLiteral("[NoUniverseDbg] initState: RecoverHandler ready (it decides whether the universe "
                       "screen is shown)"));
}

// A banner already open, a running update and an open universe dialog each end the request, and
// nothing is queued. A refused banner returns only through the cubit: build(),
// maybeShowDeferredBanner() and the end of openBannerDialog() look again whether its state is
// still show.
void HomeScreen::showBannerDialog()
{
    if (m_bannerDialogShowing) {
        return;
    }
    const UpdateOrchestrationPhase phase = m_orchestration->phase();
    if (!isQuietPhase(phase)) {
        Logger().info(LogModule::banner,
            QStringLiteral("Banner requested while update is running (phase=") + toString(phase)
                + QStringLiteral(") — skipped"));
        return;
    }
    if (m_recoverHandler && m_recoverHandler->isDialogOpen()) {
        Logger().info(LogModule::banner,
            QStringLiteral(
                "Banner requested while universe dialog is open — deferred until the dialog closes"));
        return;
    }
    // Set before the manager is asked, so that a second request arriving while the first is still
    // opening returns at the top.
    m_bannerDialogShowing = true;
    QPointer<HomeScreen> self(this);
    m_dialogManager.showDialogIfNotShowing(this, [self](QWidget*) {
        if (self) {
            startDetached(self->openBannerDialog());
        }
    });
}

QCoro::Task<void> HomeScreen::openBannerDialog()
{
    QPointer<HomeScreen> self(this);
    auto* screen = new SRWebViewScreen(m_banner, m_clock, m_scope->get<IUrlOpener>());
    auto* content = new PreloadHiddenBanner(new BannerDialogContent(screen, window()), m_timeouts);
    ModalRouteOptions options;
    options.placement = ModalPlacement::fullWindow;
    // PreloadHiddenBanner keeps the content invisible for up to 2 seconds, and a coloured barrier
    // would dim the soundboard during that time with nothing on top.
    options.barrierColor = Qt::transparent;
    auto closed = ModalLayer::of(this)->open(content, options, m_scope);
    co_await std::move(closed);
    // The screen may have been destroyed while the banner was open; no member may be touched then.
    if (!self) {
        co_return;
    }
    // Cleared before the state is looked at again, or the request for a banner that is still due
    // would return at once in showBannerDialog().
    m_bannerDialogShowing = false;
    m_dialogManager.dismissDialog(this);
    if (m_banner->state() == SRBannerActiveStates::show) {
        afterNextFrame([self] { self->showBannerDialog(); });
    }
}

void HomeScreen::maybeShowDeferredBanner()
{
    // The state is read now, not remembered from the refused request, so a banner confirmed in the
    // meantime stays closed.
    if (m_banner->state() != SRBannerActiveStates::show) {
        return;
    }
    QPointer<HomeScreen> self(this);
    afterNextFrame([self] { self->showBannerDialog(); });
}

QCoro::Task<void> HomeScreen::showInternetErrorDialog()
{
    QPointer<HomeScreen> self(this);
    // The retry callback holds the user bloc itself and so does not depend on the screen being
    // there.
    const auto user = m_user;
    // The qualified name picks the free function; unqualified, the member of the same name would
    // be found and the arguments would not fit.
    auto shown = sonorell::showInternetErrorDialog(
        this,
        [self] {
            if (self) {
                if (ModalRoute* top = ModalLayer::of(self)->topRoute()) {
                    top->close();
                }
            }
        },
        [user] {
            const std::optional<QString> name = user->lastLoginName();
            const std::optional<QString> password = user->lastLoginPassword();
            // A retry needs both the remembered name and the password; with either missing,
            // nothing is sent.
            if (!name || !password) {
                return;
            }
            startDetached(retryLogin(user, *name, *password));
        });
    co_await std::move(shown);
}

QCoro::Task<void> HomeScreen::showRelocationDialog()
{
    GlobalDataGeneral& general = GlobalData::instance().general;
    // An empty failure text means the move worked and only the source folder stayed behind.
    // Otherwise the stored reason is appended, so "disk full" ends the message as "Reason: disk
    // full".
    const QString text = general.relocationFailure.isEmpty()
        ? QString::fromLatin1(kRelocationText)
        : QString::fromLatin1(kRelocationFailedText) + general.relocationFailure;
    auto shown = showOkAlert(this, QString::fromLatin1(kRelocationTitle), text);
    const bool confirmed = co_await std::move(shown);
    // Only a confirmed dialog clears the notes; closed in another way, they stay set. The
    // reference points into the global data and not into the screen, so it can be used after the
    // wait.
    if (confirmed) {
        general.relocationSourceNotDeleted = false;
        general.relocationFailure.clear();
    }
}

QCoro::Task<void> HomeScreen::showNextException()
{
    // Held here: the screen may go while the dialog is open.
    const std::shared_ptr<IExceptionDialogs> dialogs = m_exceptionDialogs;
    auto shown = SRExceptionHandler::instance().presentation().showException(*dialogs);
    co_await std::move(shown);
}

} // namespace sonorell
