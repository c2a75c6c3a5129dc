/*
 * Builds the install step's widgets afresh from the install queue's state. A state reported by the
 * queue runs rebuild(), which picks a view by phase and swaps it in for the previous one, so no
 * label or bar has to be updated in place. The buttons change no widgets themselves: they send
 * events to the queue, or through later() to the orchestration, and the state that comes back
 * decides what is shown next.
 */
#include "routes/content_update/install_update_page_v2.h"

#include "common/blocs/demo_mode/demo_mode_bloc.h"
#include "common/blocs/update_orchestration/update_orchestration_bloc.h"
#include "common/services/content_install_service/downloaded_install_candidate.h"
#include "common/utils/util.h"
#include "common/widgets/binding/state_binding.h"
#include "common/widgets/buttons/gradient_elevated_button.h"
#include "common/widgets/buttons/round_text_button.h"
#include "common/widgets/dialogs/attention_dialog.h"
#include "core/navigation/i_navigator.h"
#include "common/widgets/alias/alias_item_text_list_builder.h"
#include "common/widgets/alias/alias_model_widget.h"
#include "routes/content_update/content_update_scope.h"
#include "routes/content_update/content_update_widgets.h"

#include <QVBoxLayout>

namespace sonorell {

namespace {

constexpr int kGap = 26;
constexpr int kButtonGap = 10;
constexpr int kInset = 16;
constexpr int kTextSize = 16;

// The demo holder is optional in the scope, so a null pointer is a valid argument and counts as
// "not a demo".
bool isDemo(const std::shared_ptr<DemoModeBloc>& demoMode)
{
    return demoMode && std::holds_alternative<DemoEnabled>(demoMode->state());
}

} // namespace

// The install queue, the orchestration and the navigator are required; the demo holder is looked
// up with find() because the page works without it.
InstallUpdatePageV2::InstallUpdatePageV2(std::shared_ptr<const AppScope> scope, QWidget* parent)
    : QWidget(parent)
    , m_installs(requireInScope<InstallQueue>(*scope, "InstallBloc"))
    , m_orchestration(requireInScope<UpdateOrchestrationBloc>(*scope))
    , m_demoMode(scope->find<DemoModeBloc>())
    , m_navigator(requireInScope<INavigator>(*scope))
{
    setObjectName(QStringLiteral("install_update_page"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    bindState(*this, *m_installs, [this](const InstallState&) { rebuild(); });
    // Called once by hand, so that the page has a view for the current phase before the queue
    // reports its next state.
    rebuild();
}

InstallUpdatePageV2::~InstallUpdatePageV2() = default;

void InstallUpdatePageV2::rebuild()
{
    const InstallState& state = m_installs->state();
    QWidget* next = nullptr;
    switch (state.phase()) {
    case InstallPhase::confirmation:
        next = confirmationView(state);
        break;
    case InstallPhase::progress:
        next = progressView(state);
        break;
    case InstallPhase::completed:
        next = updateText(QStringLiteral("installation completed"), kTextSize, Qt::white);
        break;
    case InstallPhase::failed:
        next = failedView(state);
        break;
    // Phases without a view of their own land here, so `next` is assigned on every path before
    // replaceView() uses it.
    default:
        next = updateText(QStringLiteral("No installations in progress."), kTextSize, Qt::white);
        break;
    }
    replaceView(*this, m_view, next);
}

QWidget* InstallUpdatePageV2::confirmationView(const InstallState& state)
{
    auto* list = new ScrollingColumn(8);
    int count = 0;
    for (const InstallTaskEntry& entry : state.tasks()) {
        // Only queued tasks are listed and counted; the heading below is left out when there are
        // none. A queued entry must carry a candidate, since it is dereferenced here.
        if (std::holds_alternative<InstallQueued>(entry.task)) {
            ++count;
            list->column()->addWidget(candidateDisplay(*entry.candidate), 0, Qt::AlignHCenter);
        }
    }
    QWidget* view = nullptr;
    QVBoxLayout* layout = newLogoColumn(view, GlowState::none, false, kInset);
    if (count > 0) {
        QLabel* ready = updateText(count == 1
                ? QStringLiteral("The following assets are ready to install.")
                : QStringLiteral("The following %1 assets are ready to install.").arg(count),
            kTextSize, Qt::white);
        ready->setObjectName(QStringLiteral("install_ready_text"));
        layout->addWidget(ready);
    }
    layout->addSpacing(kGap);
    layout->addWidget(list, 1);
    QList<QWidget*> buttons { new GradientElevatedButton({}, QStringLiteral("Install Now"),
        [installs = m_installs] { installs->add(StartInstallationEvent()); }) };
    // In demo mode "Install Now" is the only button, so the installation can't be put off from
    // this view.
    if (!isDemo(m_demoMode)) {
        buttons << dialogGap(kButtonGap, 0)
                << new RoundTextButtonV2({}, QStringLiteral("Later"), [this] { later(); });
    }
    layout->addWidget(centredRow(buttons));
    layout->addSpacing(kGap);
    return view;
}

void InstallUpdatePageV2::later()
{
    // Created before the reset is added, so that it already exists when the orchestration's state
    // changes in answer to the reset.
    new HomeAfterCompletion(*this, *m_orchestration, *m_navigator);
    m_orchestration->add(ResetOrchestrationPhaseEvent());
}

QWidget* InstallUpdatePageV2::progressView(const InstallState& state)
{
    const qsizetype all = state.tasks().size();
    int done = 0;
    auto* list = new ScrollingColumn(kInset);
    for (const InstallTaskEntry& entry : state.tasks()) {
        // A failed task counts as done too, because the step number and the bar measure how many
        // tasks have ended, not how many succeeded.
        if (std::holds_alternative<InstallCompleted>(entry.task)
            || std::holds_alternative<InstallFailed>(entry.task)) {
            ++done;
        }
        if (std::holds_alternative<InstallStarted>(entry.task)) {
            list->column()->addWidget(candidateDisplay(*entry.candidate), 0, Qt::AlignHCenter);
        }
    }
    QWidget* view = nullptr;
    QVBoxLayout* layout = newLogoColumn(view, GlowState::none, true, kInset);
    layout->addWidget(updateText(QStringLiteral("Installing %1 assets").arg(all), kTextSize, Qt::white));
    layout->addSpacing(126);
    // With four tasks, of which one is completed, one failed, one started and one queued, `done`
    // is 2: the text reads "3 of 4" and the bar stands at 0.5. The list shows just the started
    // one.
    QLabel* step = updateText(
        QStringLiteral("Installing assets %1 of %2").arg(done + 1).arg(all), kTextSize, Qt::white);
    step->setObjectName(QStringLiteral("install_progress_step"));
    layout->addWidget(step);
    // An empty task list would divide zero by zero, so it gets an empty bar instead.
    layout->addWidget(
        new LinearProgressBar(all == 0 ? 0.0 : static_cast<double>(done) / static_cast<double>(all)));
    layout->addWidget(list, 1);
    layout->addSpacing(kGap);
    return view;
}

QWidget* InstallUpdatePageV2::failedView(const InstallState& state)
{
    const bool developer = Util::isDeveloper();
    auto* list = new ScrollingColumn(kInset);
    for (const InstallTaskEntry& entry : state.tasks()) {
        if (const auto* failed = std::get_if<InstallFailed>(&entry.task)) {
            list->column()->addWidget(statusRow(StatusMark { QStringLiteral("error"), UpdateColors::red },
                candidateDisplay(*entry.candidate), nullptr,
                developer ? QStringLiteral("[") + failed->error + QStringLiteral("]")
                          : QStringLiteral("Installation failed")));
        }
    }
    QWidget* view = nullptr;
    QVBoxLayout* layout = newLogoColumn(view, GlowState::error, false);
    layout->addWidget(list, 1);
    layout->addSpacing(kGap);
    // Both buttons hold their own reference to the queue instead of using the page. They only add
    // an event; this view stays until the queue reports another state.
    layout->addWidget(centredRow({ new RoundTextButtonV2({}, QStringLiteral("Retry"),
                                       [installs = m_installs] { installs->add(RetryInstallationsEvent()); }),
        dialogGap(kButtonGap, 0), new RoundTextButtonV2({}, QStringLiteral("Skip"), [installs = m_installs] {
            installs->add(SkipInstallationsEvent());
        }) }));
    layout->addSpacing(kGap);
    return view;
}

} // namespace sonorell
