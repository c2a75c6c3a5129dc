/*
 * Runs the home page's opening as one coroutine that publishes its progress as steps. It first
 * captures the phase, demo mode and selection, then counts the app start, checks for updates and
 * queues the stored skin. The captured values decide whether the recovery block is entered at all,
 * while a fresh look at the phase decides whether an update now stands in its way. The helper
 * coroutines report back by their results, and the sequence checks after its waits whether the
 * workflow still exists.
 */
#include "common/blocs/home_opening/home_opening_workflow.h"

#include "common/blocs/banner/sr_banner_active_cubit.h"
#include "common/blocs/demo_mode/demo_mode_bloc.h"
#include "common/blocs/relocation_info/relocaton_info_cubit.h"
#include "common/blocs/selection_manager/selection_manager_bloc.h"
#include "common/blocs/skin/skin_bloc.h"
#include "common/blocs/update_orchestration/update_orchestration_bloc.h"
#include "common/blocs/user/user_bloc.h"
#include "common/data_providers/preferences/preferences.h"
#include "common/services/rate_prompt/rate_prompt_service.h"
#include "common/utils/task_utils.h"
#include "utils/bloc/next_turn.h"
#include "utils/bloc/state_wait.h"
#include "utils/instance_cache/app_scope.h"
#include "utils/logger/logger.h"
#include "common/data_providers/persistent_storage/persistent_storage.h"
#include "utils/time/clock.h"
#include "utils/time/timeout_scheduler.h"

namespace sonorell {

namespace {

const QString kDbg = QStringLiteral("[NoUniverseDbg] ");

template <typename Variant> QString typeOf(const Variant& state)
{
    // Works only for variants in which every alternative offers typeName().
    return std::visit([](const auto& alternative) { return alternative.typeName(); }, state);
}

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

void startupInfo(const QString& text)
{
    Logger().info(LogModule::startup, kDbg + text);
}

void startupWarning(const QString& text)
{
    Logger().warning(LogModule::startup, kDbg + text);
}

} // namespace

// m_scope has to be initialised first: the parameter has been moved from, and the other members
// are fetched through m_scope.
HomeOpeningWorkflow::HomeOpeningWorkflow(std::shared_ptr<const AppScope> scope)
    : Cubit(kTypeName, HomeOpeningState {})
    , m_scope(std::move(scope))
    , m_orchestration(m_scope->get<UpdateOrchestrationBloc>())
    , m_banner(m_scope->get<SRBannerActiveCubit>())
    , m_demoMode(m_scope->get<DemoModeBloc>())
    , m_selectionManager(m_scope->get<SelectionManagerBloc>())
    , m_timeouts(m_scope->get<ITimeoutScheduler>())
    , m_clock(m_scope->get<IClock>())
    , m_ratePrompt(&RatePromptService::instance())
{
    // A service in the scope takes precedence over the program-wide one. Only a raw pointer is
    // kept, and `own` goes at the end of this block, so the service must live as long as this
    // workflow.
    if (const auto own = m_scope->find<RatePromptService>()) {
        m_ratePrompt = own.get();
    }
}

bool HomeOpeningWorkflow::isQuietPhase(UpdateOrchestrationPhase phase)
{
    return phase == UpdateOrchestrationPhase::idle || phase == UpdateOrchestrationPhase::backgroundDownload
        || phase == UpdateOrchestrationPhase::completed;
}

// The workflow must be owned by a shared_ptr: otherwise the weak pointer below is empty and the
// sequence ends after its first wait. As it is only weak, it does not keep the object alive, so no
// member may be touched after a wait before the check.
QCoro::Task<void> HomeOpeningWorkflow::openingSequence()
{
    // Once the screen lets this object go, nothing more is done.
    const std::weak_ptr<HomeOpeningWorkflow> self = weak_from_this();
    // Has to be in place before applyStoredSkin runs, which takes the skin holder from this cache.
    m_instanceCache.emplace(m_scope);
    m_instanceCache->fetchFromContext<SkinBloc>();
    m_instanceCache->fetchFromContext<UpdateOrchestrationBloc>();
    m_instanceCache->fetchFromContext<UserBloc>();
    m_instanceCache->fetchFromContext<RelocatonInfoCubit>();
    const auto orchestration = m_instanceCache->get<UpdateOrchestrationBloc>();
    const auto relocationInfo = m_instanceCache->get<RelocatonInfoCubit>();

    // Read before any wait: the update check below moves the phase on.
    const DemoModeStates demoState = m_demoMode->state();
    const UpdateOrchestrationPhase openingPhase = orchestration->phase();
    // A preference that was never written counts as not downloaded.
    const bool demoDownloaded = Preferences::instance().demoContentDownloaded().value_or(false);
    const SelectionManagerStates selectionState = m_selectionManager->state();
    const bool demoEnabled = std::holds_alternative<DemoEnabled>(demoState);

    auto recorded = m_ratePrompt->recordAppOpen(*m_clock);
    co_await std::move(recorded);
    if (self.expired()) {
        co_return;
    }
    startupInfo(QStringLiteral("initState: captured orchPhase=") + toString(openingPhase)
        + QStringLiteral(", selectionState=") + typeOf(selectionState) + QStringLiteral(", demoState=")
        + typeOf(demoState));

    // Stays false in demo mode, where neither the update check nor the banner collection is
    // started, and so there is no run to wait for below.
    bool startedRun = false;
    if (!demoEnabled) {
        auto checked = triggerCheckForUpdates();
        startedRun = co_await std::move(checked);
        if (self.expired()) {
            co_return;
        }
        // Not awaited: it ends in `show` or `disabled`, which the screen's banner listener takes.
        startDetached(m_banner->forceCollect());
    }
    // Resumes on a later turn, as every await of the opening does.
    auto skin = later(applyStoredSkin());
    co_await std::move(skin);
    if (self.expired()) {
        co_return;
    }

    // Judged by the values captured before the update check. An idle opening phase passes only
    // with the selection manager in its initial state; completed and backgroundDownload pass with
    // any selection.
    const bool settled = openingPhase == UpdateOrchestrationPhase::completed
        || openingPhase == UpdateOrchestrationPhase::backgroundDownload
        || std::holds_alternative<SelectionManagerInitialState>(selectionState);
    if (settled) {
        startupInfo(QStringLiteral(
            "initState: entering universe/banner setup block → RecoverHandler will be created"));
        if (demoEnabled && !demoDownloaded) {
            auto stored = Preferences::instance().setDemoContentDownloaded(true);
            co_await std::move(stored);
        }
        if (self.expired()) {
            co_return;
        }
        if (startedRun) {
            // Read before the run has taken its start, the phase would still be idle and the
            // universe form would open under the update page.
            auto started = awaitStartedRun();
            co_await std::move(started);
            if (self.expired()) {
                co_return;
            }
        }
        // Read anew, since the check may have started a run. With an idle opening phase and an
        // initial selection the block is entered, but if the run has reached a phase that is not
        // quiet, banner and recovery are both left out.
        const UpdateOrchestrationPhase phase = orchestration->phase();
        if (isQuietPhase(phase)) {
            auto banner = ensureBannerPushedBeforeUniverse();
            const bool showBanner = co_await std::move(banner);
            if (self.expired()) {
                co_return;
            }
            emit({ HomeOpeningState::Step::recovery, showBanner });
        } else {
            startupWarning(QStringLiteral("initState: update is running (phase=") + toString(phase)
                + QStringLiteral(") → skipping banner + RecoverHandler / universe dialog"));
        }
    } else {
        startupWarning(
            QStringLiteral(
                "initState: universe/banner setup block SKIPPED — RecoverHandler not created (orchPhase=")
            + toString(openingPhase) + QStringLiteral(", selectionState=") + typeOf(selectionState)
            + QStringLiteral(")"));
    }
    relocationInfo->refresh();
    // Reached on the skipped paths too. No wait lies between recovery and this step, so showBanner
    // is carried over for whoever reads the state only now.
    emit({ HomeOpeningState::Step::done, state().showBanner });
}

QCoro::Task<bool> HomeOpeningWorkflow::triggerCheckForUpdates()
{
    // Held as a local because the code after the wait runs even if the workflow has gone
    // meanwhile; it must not use members there.
    const auto orchestration = m_orchestration;
    const auto storage = m_scope->get<PersistentStorage>();
    auto loaded = storage->loadAutoContentUpdateCheckEnabled();
    const bool enabled = co_await std::move(loaded);
    startupInfo(QStringLiteral("triggerCheckForUpdates: autoContentUpdateCheckEnabled=") + boolText(enabled));
    const UpdateOrchestrationPhase phase = orchestration->phase();
    if (enabled) {
        startupInfo(
            QStringLiteral("triggerCheckForUpdates: auto-check ON, orchestrator phase=") + toString(phase));
        // Only an idle orchestrator is given a start. In another phase the result is false, so
        // openingSequence does not wait for a run that this check did not begin.
        if (phase == UpdateOrchestrationPhase::idle) {
            orchestration->add(StartUpdateOrchestrationEvent(nullptr, false, std::nullopt));
            co_return true;
        } else {
            startupWarning(
                QStringLiteral("triggerCheckForUpdates: NOT dispatching StartUpdateOrchestrationEvent — "
                               "orchestrator not idle (phase=")
                + toString(phase) + QStringLiteral("); content-update screen will not be forced"));
        }
    } else if (phase == UpdateOrchestrationPhase::idle) {
        // With the automatic check off, a reset is sent instead of a start. The result stays
        // false, as awaitStartedRun would otherwise wait for a phase change that nobody asked for.
        orchestration->add(ResetOrchestrationPhaseEvent());
    }
    co_return false;
}

QCoro::Task<void> HomeOpeningWorkflow::awaitStartedRun()
{
    const auto orchestration = m_orchestration;
    if (orchestration->phase() != UpdateOrchestrationPhase::idle) {
        co_return;
    }
    // Ends with the holder's close too.
    auto started = waitForState(*orchestration, [](const UpdateOrchestrationStatePtr& state) {
        return state->phase() != UpdateOrchestrationPhase::idle;
    });
    co_await std::move(started);
}

QCoro::Task<void> HomeOpeningWorkflow::applyStoredSkin()
{
    // The cache is filled by openingSequence, so this must not be called before it. The load is
    // only queued here; its outcome is not awaited.
    m_instanceCache->get<SkinBloc>()->add(SkinLoad());
    co_return;
}

// If collecting ends in `show` within the wait the result is true; if it ends in `disabled`, or
// the wait runs out, it is false. A banner that is no longer collecting is answered without
// waiting.
QCoro::Task<bool> HomeOpeningWorkflow::ensureBannerPushedBeforeUniverse()
{
    const auto banner = m_banner;
    SRBannerActiveStates state = banner->state();
    if (state == SRBannerActiveStates::collecting) {
        auto waited = waitForState(
            *banner, [](SRBannerActiveStates next) { return next != SRBannerActiveStates::collecting; },
            std::chrono::milliseconds(kBannerWait), m_timeouts.get());
        const std::optional<SRBannerActiveStates> next = co_await std::move(waited);
        // Without a state in time the opening goes on, and showBanner stays false in the steps
        // that follow even if the banner turns to `show` later.
        if (!next) {
            Logger().info(LogModule::banner,
                QStringLiteral("Banner cubit still collecting after 3s — proceeding without it"));
            co_return false;
        }
        state = *next;
    }
    co_return state == SRBannerActiveStates::show;
}

} // namespace sonorell
