/*
 * Hosts a content update from planning to summary: an app bar, a slot holding one page for the
 * current phase, and a tutorial overlay stacked above that slot. Showing the page starts a run
 * unless one is going on. From then on the orchestration's states drive the page through separate
 * bindings, which swap the phase page, answer failures, mark a first installation as completed and
 * leave for home. Dialogs and buttons answer by sending events to the orchestration or by
 * navigating. Their callbacks hold shared pointers to what they need, because the page may be gone
 * when they run.
 */
#include "routes/content_update/update_orchestrator_page.h"

#include "common/blocs/demo_mode/demo_mode_bloc.h"
#include "common/blocs/download/download_bloc.h"
#include "common/blocs/install/install_queue.h"
#include "common/blocs/startup/startup_cubit.h"
#include "common/blocs/update_orchestration/update_orchestration_bloc.h"
#include "common/constants/main_colors.h"
#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/exception_handling/exceptions/network_exceptions.h"
#include "common/utils/retry_handler.h"
#include "common/utils/task_utils.h"
#include "common/utils/util.h"
#include "common/widgets/after_first_frame.h"
#include "common/widgets/binding/state_binding.h"
#include "common/widgets/buttons/round_text_button.h"
#include "common/widgets/dialogs/alert_dialogs.h"
#include "common/widgets/dialogs/attention_dialog.h"
#include "common/widgets/icons/app_icons.h"
#include "common/widgets/indicators/loading_indicator.h"
#include "common/widgets/modal/modal_layer.h"
#include "core/navigation/i_navigator.h"
#include "routes/content_update/download_page.h"
#include "routes/content_update/install_summary_page.h"
#include "routes/content_update/install_update_page_v2.h"
#include "routes/content_update/update_tutorial_overlay.h"
#include "utils/instance_cache/app_scope.h"
#include "utils/instance_cache/instance_cache.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <chrono>
#include <stdexcept>

namespace sonorell {

namespace {

using Phase = UpdateOrchestrationPhase;

constexpr int kAppBarHeight = 56;
const QString kHomeRoute = QStringLiteral("/");

// Anything other than idle and completed counts as running, the summary and a background download
// included. startRun() relies on this to avoid a second run, and onRunState() to know when to
// leave.
bool isRunning(Phase phase)
{
    return phase != Phase::idle && phase != Phase::completed;
}

// Copies of the network failure a run ended with, when it was one.
std::optional<SRNetworkException> networkFailure(const std::exception_ptr& error)
{
    if (!error) {
        return std::nullopt;
    }
    // The type behind an exception_ptr can only be found by rethrowing it. Null is handled above,
    // because rethrowing a null pointer is undefined behaviour.
    try {
        std::rethrow_exception(error);
    } catch (const SRNetworkException& network) {
        return network;
    } catch (...) {
        // Other exception types give an empty result, which makes onRunState() go on to its later
        // checks.
        return std::nullopt;
    }
}

// Looks one level down, at the exception the network failure wraps. If nothing is wrapped, or
// something else is, the answer is false and onNetworkError() shows the general network dialog.
bool wrapsNoInternet(const SRNetworkException& network)
{
    const std::exception_ptr cause = network.wrappedError();
    if (!cause) {
        return false;
    }
    try {
        std::rethrow_exception(cause);
    } catch (const SRNoInternetException&) {
        return true;
    } catch (...) {
        return false;
    }
}

// A coroutine only because tryAction() takes one; it awaits nothing. It is a free function with a
// by-value parameter so that the coroutine frame owns its reference to the holder, whereas a
// lambda coroutine's captures would live in the lambda object.
QCoro::Task<void> addFreshStart(std::shared_ptr<UpdateOrchestrationBloc> orchestration)
{
    orchestration->add(StartUpdateOrchestrationEvent());
    co_return;
}

// A retried run is a whole new run, without the preset or plan the page was opened with.
QCoro::Task<void> retryRun(std::shared_ptr<UpdateOrchestrationBloc> orchestration)
{
    SRRetryHandler retry;
    // Kept as a local of this coroutine, so the function object lives until the awaited call below
    // has finished.
    const std::function<QCoro::Task<void>()> start = [orchestration] { return addFreshStart(orchestration); };
    co_await retry.tryAction(start, std::chrono::seconds(1));
}

// The alerts leave closing to their caller on "Continue" and "Cancel".
void closeTopAlert(const QPointer<ModalLayer>& layer)
{
    // The layer is remembered from the time the dialog was opened and may have been destroyed
    // since; the QPointer is null then.
    if (!layer) {
        return;
    }
    // Closes the top route only if it holds an AlertDialog, so another kind of modal lying on top
    // stays open. Without a top route nothing happens.
    if (ModalRoute* route = layer->topRoute(); route && qobject_cast<AlertDialog*>(route->content())) {
        route->close();
    }
}

// The holder was looked up before the dialog opened: the page may be gone once it closes.
QCoro::Task<void> storageDialogThenReset(
    QWidget* context, DiskSpaceInfo diskSpace, bool exitApp, SRInstanceCache instances)
{
    co_await showInsufficientStorageDialog(context, diskSpace, exitApp);
    // The reset waits until the dialog has closed. `instances` is a parameter by value and so
    // lives in the coroutine frame, independent of the page.
    instances.get<UpdateOrchestrationBloc>()->add(ResetOrchestrationPhaseEvent());
}

} // namespace

OverlayEyeToggle::OverlayEyeToggle(QWidget* parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("update_overlay_toggle"));
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
}

void OverlayEyeToggle::setOverlayOn(bool on)
{
    // The startup state can change for reasons other than the overlay, so a repaint is asked for
    // only when the flag really differs.
    if (on != m_on) {
        m_on = on;
        update();
    }
}

void OverlayEyeToggle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A 24 pixel icon centred in the 48 pixel button: (48 - 24) / 2 = 12 on each side.
    const QRectF icon(12, 12, 24, 24);
    AppIcons::paintGlyph(
        painter, icon, m_on ? QStringLiteral("visibility_off") : QStringLiteral("visibility"), Qt::white);
}

// Members are initialised in the order the class declares them. m_scope must stay declared ahead
// of the holders fetched from it, and the body has to use m_scope because `scope` has been moved
// from.
UpdateOrchestratorPage::UpdateOrchestratorPage(std::shared_ptr<const AppScope> scope,
    std::optional<QString> presetPC, std::shared_ptr<const AssetSyncPlanResult> plan, QWidget* parent)
    : QWidget(parent)
    , m_scope(std::move(scope))
    , m_presetPC(std::move(presetPC))
    , m_plan(std::move(plan))
    , m_orchestration(m_scope->get<UpdateOrchestrationBloc>())
    , m_startup(m_scope->get<StartupCubit>())
    , m_navigator(m_scope->get<INavigator>())
    , m_title(dialogText(QString::fromLatin1(kTitle), 20, QFont::Medium, Qt::AlignCenter))
    , m_body(new QWidget(this))
{
    setObjectName(QStringLiteral("update_orchestrator_page"));
    const std::shared_ptr<DownloadBloc> downloads = m_scope->get<DownloadBloc>();
    const std::shared_ptr<InstallQueue> installs = m_scope->get<InstallQueue>();
    // May be null, which is why the overlay takes the demo holder as a pointer and the others as
    // references.
    const std::shared_ptr<DemoModeBloc> demoMode = m_scope->find<DemoModeBloc>();

    auto* appBar = new QWidget(this);
    appBar->setObjectName(QStringLiteral("update_app_bar"));
    appBar->setFixedHeight(kAppBarHeight);
    auto* bar = new QGridLayout(appBar);
    bar->setContentsMargins(4, 0, 4, 0);
    m_title->setObjectName(QStringLiteral("update_title"));
    m_title->setWordWrap(false);
    bar->addWidget(m_title, 0, 0);
    if (Util::isDeveloper()) {
        m_eye = new OverlayEyeToggle(appBar);
        m_eye->setOverlayOn(m_startup->state().overlayVisible());
        // The eye shares the title's grid cell. A column of its own would push the title off the
        // centre of the bar.
        bar->addWidget(m_eye, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
        // A click changes only the startup state; the eye is redrawn when that state comes back
        // through the binding below.
        connect(m_eye, &QAbstractButton::clicked, this, [this] { m_startup->toggleOverlay(); });
        bindState(*m_eye, *m_startup,
            [eye = m_eye](const StartupState& state) { eye->setOverlayOn(state.overlayVisible()); });
    }

    // The phase page and the overlay share the body; the overlay lies on top.
    m_body->setObjectName(QStringLiteral("update_body"));
    auto* stack = new QGridLayout(m_body);
    stack->setContentsMargins(0, 0, 0, 0);
    auto* slot = new QWidget(m_body);
    m_phaseSlot = new QVBoxLayout(slot);
    m_phaseSlot->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(slot, 0, 0);
    m_overlay = new UpdateTutorialOverlay(*m_startup, *m_orchestration, *downloads, *installs, demoMode.get(),
        m_scope->find<ITutorialViewerFactory>(), m_body);
    stack->addWidget(m_overlay, 0, 0);
    m_overlay->raise();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(appBar);
    column->addWidget(m_body, 1);

    // A run may already be going on when the page is built, so its phase is shown at once. An idle
    // orchestration gives the loading view, which stays until the run started after the first
    // frame moves on.
    showPhase(m_orchestration->phase());
    bindState(*this, *m_orchestration, [this](const UpdateOrchestrationStatePtr& state) {
        // An ended run keeps its last page while the page leaves.
        if (isRunning(state->phase())) {
            showPhase(state->phase());
        }
    });
    bindState(
        *this, *m_orchestration, [this](const UpdateOrchestrationStatePtr& state) { onRunState(state); });
    // The second function compares neighbouring states, so the action runs on entering the summary
    // and not again for further states within it. An unknown first-installation flag counts as
    // false.
    bindState<UpdateOrchestrationBloc>(
        *this, *m_orchestration,
        [startup = m_startup](const UpdateOrchestrationStatePtr&) {
            if (startup->state().isFirstInstallation().value_or(false)) {
                startDetached(startup->markInstallationCompleted());
            }
        },
        [](const UpdateOrchestrationStatePtr& previous, const UpdateOrchestrationStatePtr& next) {
            return previous->phase() != Phase::summary && next->phase() == Phase::summary;
        });
    // A background download counts as running, so onRunState() would not leave for it; this
    // binding does. Comparing with the previous phase also lets someone open the page during a
    // background download and stay: further states of that phase do not send them home.
    bindState<UpdateOrchestrationBloc>(
        *this, *m_orchestration,
        [navigator = m_navigator](const UpdateOrchestrationStatePtr&) { navigator->go(kHomeRoute); },
        [](const UpdateOrchestrationStatePtr& previous, const UpdateOrchestrationStatePtr& next) {
            return previous->phase() != Phase::backgroundDownload
                && next->phase() == Phase::backgroundDownload;
        });
}

UpdateOrchestratorPage::~UpdateOrchestratorPage() = default;

void UpdateOrchestratorPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Once per showing: a run that ends while the page is shown does not start the next one.
    runAfterFirstFrame(this, [this] { startRun(); });
}

void UpdateOrchestratorPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), MainColors::dark);
}

void UpdateOrchestratorPage::startRun()
{
    // Checked again here because the call comes after the first frame, by which time the page may
    // have been hidden or a run may have begun.
    if (!isVisible() || isRunning(m_orchestration->phase())) {
        // A run moved to the background earlier goes on; the page shows its phase.
        return;
    }
    // The preset and plan stay stored after use, so a later showing that finds no run going on
    // starts with them again.
    if (m_presetPC) {
        m_orchestration->add(StartUpdateOrchestrationEvent(m_plan, false, m_presetPC));
    } else {
        m_orchestration->add(StartUpdateOrchestrationEvent());
    }
}

// Maps the phases onto four views: download, install and summary have a page each, and the
// remaining phases share the loading view.
void UpdateOrchestratorPage::showPhase(UpdateOrchestrationPhase phase)
{
    PhaseView view = PhaseView::loading;
    switch (phase) {
    case Phase::download:
        view = PhaseView::download;
        break;
    case Phase::install:
        view = PhaseView::install;
        break;
    case Phase::summary:
        view = PhaseView::summary;
        break;
    default:
        break;
    }
    // Keeps the current page when the view stays the same, so its widgets are not thrown away on
    // each state. The pointer test matters on the first call: m_phaseView already starts as
    // `loading` and would match before any page exists.
    if (m_phasePage && view == m_phaseView) {
        return;
    }
    if (m_phasePage) {
        // The old page may hold the button whose press led here.
        m_phasePage->hide();
        // Deletion waits for the event loop. Hiding the page first takes it out of the layout's
        // reckoning, so the old and new pages do not share the slot meanwhile.
        m_phasePage->deleteLater();
    }
    m_phaseView = view;
    QWidget* slot = m_phaseSlot->parentWidget();
    switch (view) {
    case PhaseView::download:
        m_phasePage = new DownloadPage(m_scope, Util::isDeveloper() ? kDeveloperBatchSize : kBatchSize, slot);
        break;
    case PhaseView::install:
        m_phasePage = new InstallUpdatePageV2(m_scope, slot);
        break;
    case PhaseView::summary:
        m_phasePage = new InstallSummaryPage(m_scope, slot);
        break;
    case PhaseView::loading:
        m_phasePage = loadingView(slot);
        break;
    }
    m_phaseSlot->addWidget(m_phasePage);
}

// While the run plans it waits on the back end, for as long as a stalled request takes: the
// person may leave for the board instead. The run then ends; whatever it waited for is dropped.
QWidget* UpdateOrchestratorPage::loadingView(QWidget* parent)
{
    auto* view = new QWidget(parent);
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new LoadingIndicator, 1);
    // The press only sends the reset. Leaving the page is up to onRunState(), once a state arrives
    // whose phase is no longer running.
    auto* cancel = new RoundTextButtonV2(QString::fromLatin1(kCancelKey), QStringLiteral("Cancel"),
        [orchestration = m_orchestration] { orchestration->add(ResetOrchestrationPhaseEvent()); });
    column->addWidget(centredRow({ cancel }));
    column->addSpacing(24);
    return view;
}

void UpdateOrchestratorPage::onRunState(const UpdateOrchestrationStatePtr& state)
{
    // Failures are looked at first and return early, so that a dialog is shown in place of an
    // immediate jump home. An error that is not a network failure falls through and leaves only if
    // its phase has ended.
    if (const auto* error = dynamic_cast<const UpdateOrchestrationErrorState*>(state.get())) {
        if (networkFailure(error->error)) {
            onNetworkError(error->error);
            return;
        }
    }
    if (const auto* space = dynamic_cast<const UpdateOrchestrationInsufficientSpaceState*>(state.get())) {
        onInsufficientSpace(space->diskSpaceInfo());
        return;
    }
    if (!isRunning(state->phase())) {
        m_navigator->go(kHomeRoute);
    }
}

void UpdateOrchestratorPage::onNetworkError(const std::exception_ptr& error)
{
    // The optional is dereferenced directly: callers must have checked that networkFailure() finds
    // something in `error`, as onRunState() does.
    const SRNetworkException network = *networkFailure(error);
    // The layer is looked up while the page still exists. `leave` captures it and the navigator
    // rather than the page, closing the alert before it navigates.
    const QPointer<ModalLayer> layer = ModalLayer::of(this);
    auto leave = [layer, navigator = m_navigator] {
        closeTopAlert(layer);
        navigator->go(kHomeRoute);
    };
    // Started detached because a button callback can't await; the coroutine keeps the
    // orchestration alive through its own parameter.
    auto retry = [orchestration = m_orchestration] { startDetached(retryRun(orchestration)); };
    if (wrapsNoInternet(network)) {
        startDetached(showInternetErrorDialog(this, leave, retry));
    } else {
        startDetached(showNetworkErrorDialog(this, network, leave, retry));
    }
}

void UpdateOrchestratorPage::onInsufficientSpace(const DiskSpaceInfo& diskSpace)
{
    SRInstanceCache instances(m_scope);
    // Fetched now, while the page and its scope are at hand, for the get() that follows the
    // dialog.
    instances.fetchFromContext<UpdateOrchestrationBloc>();
    // An unknown flag counts as "not the first installation", so `exitApp` is set only when the
    // startup state says so for certain.
    const bool exitApp = m_startup->state().isFirstInstallation().value_or(false);
    startDetached(storageDialogThenReset(this, diskSpace, exitApp, std::move(instances)));
}

} // namespace sonorell
