/*
 * Drives a content update from the plan check through deletion, download and install to the
 * summary or loading phase and on to completed. onStart prepares the plan and hands its downloads
 * to the download holder; from then on each state of the download or install holder queues an
 * evaluation, and flow() picks the next step from the phase and both holders. Other events can be
 * handled while a step waits, so steps compare the phase after a wait and stop when it has moved
 * on. m_suspended records whether the player still has to be resumed.
 */
#include "common/blocs/update_orchestration/update_orchestration_bloc.h"

#include "common/blocs/download/download_bloc.h"
#include "common/blocs/selection_manager/suspend_service.h"
#include "common/exception_handling/base_exception.h"
#include "common/repositories/universe/i_universe_repository.h"
#include "common/services/alias/i_alias_service.h"
#include "common/services/asset_integrity/sri_asset_integrity_service.h"
#include "common/services/download/automated_music_download_service.h"
#include "common/services/download/deleted_assets_cache.h"
#include "common/services/download/i_download_service.h"
#include "common/services/download/sri_content_update_info.h"
#include "common/services/srmap/i_sr_map_update_service.h"
#include "common/services/universe/universe_service.h"
#include "common/utils/text_forms.h"
#include "utils/logger/logger.h"
#include "utils/service_locator/service_locator.h"

namespace sonorell {

namespace {

using Phase = UpdateOrchestrationPhase;

void info(const QString& text)
{
    Logger().info(LogModule::updateOrchestrator, text);
}

} // namespace

// The suspend service and the download and install holders are kept by reference and must outlive
// this object; the other services are shared.
UpdateOrchestrationBloc::UpdateOrchestrationBloc(ISuspendService& suspendService, DownloadBloc& downloadBloc,
    InstallQueue& installBloc, std::shared_ptr<IDownloadService> downloadService,
    std::shared_ptr<IAliasService> aliasService, std::shared_ptr<UniverseService> universeService,
    std::shared_ptr<AutomatedMusicDownloadService> musicService,
    std::shared_ptr<ISRMapUpdateService> mapUpdateService, QObject* parent)
    : Bloc(kTypeName, std::make_shared<const UpdateOrchestrationState>(Phase::idle), parent)
    , m_suspendService(suspendService)
    , m_downloadBloc(downloadBloc)
    , m_installBloc(installBloc)
    , m_downloadService(std::move(downloadService))
    , m_aliasService(std::move(aliasService))
    , m_universeService(std::move(universeService))
    , m_musicService(std::move(musicService))
    , m_mapUpdateService(std::move(mapUpdateService))
{
    on<StartUpdateOrchestrationEvent>(&UpdateOrchestrationBloc::onStart);
    on<FinishUpdateOrchestrationEvent>(&UpdateOrchestrationBloc::onFinish);
    on<EvaluateFlowEvent>(&UpdateOrchestrationBloc::onEvaluateFlow);
    on<ResetOrchestrationPhaseEvent>(&UpdateOrchestrationBloc::onReset);
    on<ResumeBackgroundDownloadEvent>(&UpdateOrchestrationBloc::onResumeBackground);
    // The state passed in is ignored, because flow() reads the latest states of both holders
    // itself.
    m_downloadSubscription
        = m_downloadBloc.listen([this](const DownloadState&) { add(EvaluateFlowEvent()); });
    m_installSubscription = m_installBloc.listen([this](const InstallState&) { add(EvaluateFlowEvent()); });
}

UpdateOrchestrationBloc::~UpdateOrchestrationBloc()
{
    // Both subscriptions end before the close, so that no holder can add an event to an object
    // being destroyed.
    m_downloadSubscription.cancel();
    m_installSubscription.cancel();
    close();
}

void UpdateOrchestrationBloc::toPhase(Emit& emit, UpdateOrchestrationPhase phase)
{
    emit(state()->copyWith(phase));
}

// Publishes the error before resuming, so the error is visible while the player comes back.
QCoro::Task<void> UpdateOrchestrationBloc::fail(Emit& emit, std::exception_ptr error)
{
    emit(std::make_shared<const UpdateOrchestrationErrorState>(std::move(error)));
    co_await resumeIfSuspended(emit);
}

QCoro::Task<void> UpdateOrchestrationBloc::resumeIfSuspended(Emit& emit)
{
    // A failure before any suspension leaves the player alone.
    if (m_suspended) {
        co_await resume(emit);
    }
}

void UpdateOrchestrationBloc::progress(const QString& text) const
{
    // The progress text is optional: without the registered service the line is dropped.
    if (ServiceLocator::instance().isRegistered<SRIContentUpdateInfo>()) {
        ServiceLocator::instance().get<SRIContentUpdateInfo>()->updateSync(text);
    }
}

QCoro::Task<void> UpdateOrchestrationBloc::suspend(Emit& emit)
{
    // Marked before the wait: an end of the run that comes meanwhile must resume.
    m_suspended = true;
    auto suspended = emit.guard(m_suspendService.suspend());
    co_await std::move(suspended);
}

QCoro::Task<void> UpdateOrchestrationBloc::resume(Emit& emit)
{
    // Cleared before the wait, so a reset or failure handled meanwhile does not resume a second
    // time through resumeIfSuspended.
    m_suspended = false;
    // With a preset code, resuming and selecting that preset are one call.
    if (m_presetProductionCode.has_value()) {
        auto resumed = emit.guard(m_suspendService.resumeAndSelect(m_presetProductionCode));
        co_await std::move(resumed);
    } else {
        auto resumed = emit.guard(m_suspendService.resume());
        co_await std::move(resumed);
    }
}

QCoro::Task<void> UpdateOrchestrationBloc::onStart(const StartUpdateOrchestrationEvent& event, Emit& emit)
{
    const Phase current = phase();
    // A new run may begin from idle or completed; a start during a download, for example, is
    // ignored.
    if (current != Phase::idle && current != Phase::completed) {
        co_return;
    }
    if (ServiceLocator::instance().isRegistered<SRIContentUpdateInfo>()) {
        ServiceLocator::instance().get<SRIContentUpdateInfo>()->start();
    }
    info(QStringLiteral("check plan for updates"));
    std::exception_ptr failure;
    try {
        // A true left over from an earlier run would let flow() take the still idle download
        // holder for one whose downloads were all skipped, and cancel the new run.
        m_downloadHeldPlan = false;
        toPhase(emit, Phase::checkingPlan);
        auto planned = initialPlan(event, emit);
        std::shared_ptr<AssetSyncPlan> plan = co_await std::move(planned);
        // Without a plan the outcome is already published by initialPlan, or the phase has moved
        // on.
        if (plan == nullptr || phase() != Phase::checkingPlan) {
            co_return;
        }
        // The map service works with both holders and returns the plan to go on with, so the old
        // pointer is replaced.
        auto mapsFirst = emit.guard(m_mapUpdateService->process(m_downloadBloc, m_installBloc, plan));
        plan = co_await std::move(mapsFirst);
        // A finish or reset handled during the wait changes the phase; going on would pull an
        // ended run back to life.
        if (phase() != Phase::checkingPlan) {
            co_return;
        }
        // Changes the shared plan in place: afterwards aliasesToDelete holds the filtered list,
        // which the later steps see.
        auto deletions = deleteUnowned(plan, emit);
        co_await std::move(deletions);
        if (phase() != Phase::checkingPlan) {
            co_return;
        }
        auto withMusic = emit.guard(m_musicService->createCombinedMusicPlan(plan));
        plan = co_await std::move(withMusic);
        if (phase() != Phase::checkingPlan) {
            co_return;
        }
        auto continued = continueWith(plan, event.showSummary, emit);
        co_await std::move(continued);
    } catch (const BlocClosedException&) {
        // A closed bloc is no failed update, so it does not become an error state.
        throw;
    } catch (...) {
        // A catch block cannot contain co_await, so the exception is kept and handled after it.
        failure = std::current_exception();
    }
    if (failure && phase() == Phase::completed) {
        // The person left while the run waited (the loading page's "Cancel"): nobody waits for
        // this run any more, so its late failure is no error to show.
        info(QStringLiteral("The update run ended before its planning failed: ") + errorText(failure));
        co_return;
    }
    if (failure) {
        co_await fail(emit, failure);
    }
}

// Runs the integrity check, then takes the plan from the event or detects one. A null return means
// that the run ended here, with its final state published, or that another handler moved the phase
// on.
QCoro::Task<std::shared_ptr<AssetSyncPlan>> UpdateOrchestrationBloc::initialPlan(
    const StartUpdateOrchestrationEvent& event, Emit& emit)
{
    progress(QStringLiteral("Health check (db integrity) started."));
    const std::shared_ptr<SRIAssetIntegrityService> integrity
        = ServiceLocator::instance().get<SRIAssetIntegrityService>();
    auto checked = emit.guard(integrity->runDbIntegrityCheck());
    const std::shared_ptr<SRIAssetIntegrityServiceResult> health = co_await std::move(checked);
    const SRIHealthCheckResultState verdict = health->getResult();
    const QString verdictText = verdict == SRIHealthCheckResultState::passed
        ? asString(verdict)
        : QStringLiteral(" *** ") + asString(verdict) + QStringLiteral(" ***");
    progress(QStringLiteral("Health check stats: ") + verdictText);
    progress(QStringLiteral("  ") + health->getShortString());
    // Aliases the check removed from the database; they are matched with the download candidates
    // below.
    const QStringList deletedByCures = health->getDeletedAliases();

    std::shared_ptr<const AssetSyncPlanResult> result = event.planResult;
    // A result that came with the event saves a second detection.
    if (result == nullptr) {
        auto detected = emit.guard(m_downloadService->checkForChangesFiltered());
        result = co_await std::move(detected);
    }
    if (phase() != Phase::checkingPlan) {
        co_return std::shared_ptr<AssetSyncPlan>();
    }
    if (result != nullptr && result->plan != nullptr) {
        for (const auto& candidate : std::as_const(result->plan->downloadCandidates)) {
            if (deletedByCures.contains(candidate->alias().aliasProductionCode())) {
                // Example: the check deleted an alias and the plan offers its code for download
                // again. That candidate is marked as a repair, whatever reason it had before.
                candidate->setReason(DownloadReason::repair);
            }
        }
        m_presetProductionCode = event.presetProductionCode;
        co_return result->plan;
    }
    // Lack of space gets its own state with the disk figures; every other result without a plan, a
    // null one included, completes the run.
    if (result != nullptr && result->state == AssetSyncResultState::failedInsufficientSpace) {
        emit(std::make_shared<const UpdateOrchestrationInsufficientSpaceState>(result->diskSpaceInfo));
    } else {
        toPhase(emit, Phase::completed);
    }
    co_return std::shared_ptr<AssetSyncPlan>();
}

QCoro::Task<void> UpdateOrchestrationBloc::deleteUnowned(std::shared_ptr<AssetSyncPlan> plan, Emit& emit)
{
    // Without deletions the player is not interrupted.
    if (plan->aliasesToDelete.isEmpty()) {
        co_return;
    }
    info(QStringLiteral("Suspend player and delete unowned"));
    co_await suspend(emit);
    auto filtered = emit.guard(m_musicService->getAssetsToDeleteFiltered(plan));
    // The filter's answer replaces the list in the plan, so aliases it leaves out are not deleted.
    plan->aliasesToDelete = co_await std::move(filtered);
    // Stored before the test for emptiness, so an empty list also replaces that of an earlier run.
    ServiceLocator::instance().get<DeletedAssetsCache>()->aliases = plan->aliasesToDelete;
    if (plan->aliasesToDelete.isEmpty()) {
        // The player stays suspended here; a later step of the run resumes it.
        co_return;
    }
    QStringList codes;
    for (const Alias& alias : std::as_const(plan->aliasesToDelete)) {
        codes << alias.aliasModel().aliasProductionCode();
    }
    progress(QStringLiteral("Deleting ") + QString::number(codes.size()) + QStringLiteral(" Assets"));
    info(QStringLiteral("Bulk deleting aliases: ") + formatList(codes));
    auto deleted = emit.guard(m_aliasService->bulkDeleteAliases(codes));
    co_await std::move(deleted);
    // Listed after the deletion, because the universes are built from these codes and must not
    // count the deleted aliases.
    auto listed = emit.guard(m_aliasService->getAllAliasProductionCodes());
    QStringList remainingCodes = co_await std::move(listed);
    auto universes = emit.guard(m_universeService->createAllUniverses(remainingCodes));
    co_await std::move(universes);
}

// Ends the planning in one of three ways: downloads go to the download holder, otherwise the
// summary is shown if asked for, otherwise the player is resumed and the run completes.
QCoro::Task<void> UpdateOrchestrationBloc::continueWith(
    std::shared_ptr<AssetSyncPlan> plan, bool showSummary, Emit& emit)
{
    // Changes the messages only; an empty plan still goes on to the summary or to loading.
    if (plan->aliasesToDelete.isEmpty() && plan->downloadCandidates.isEmpty()) {
        info(QStringLiteral("Nothing to do."));
        progress(QStringLiteral("Nothing to download or install."));
    }
    if (!plan->downloadCandidates.isEmpty()) {
        info(QStringLiteral("Combined plan: ") + QString::number(plan->downloadCandidates.size())
            + QStringLiteral(" downloads, ") + QString::number(plan->totalBytes)
            + QStringLiteral(" bytes total"));
        progress(QStringLiteral("Show update information."));
        const std::shared_ptr<const UniverseList> universes
            = m_universeService->universeRepository()->universes();
        // With no universe stored there is no content to fall back on, so the update is marked as
        // required.
        const bool isRequired = universes == nullptr || universes->empty();
        m_downloadBloc.add(LoadPlanEvent(plan, isRequired));
        toPhase(emit, Phase::download);
        co_return;
    }
    if (showSummary) {
        toPhase(emit, Phase::summary);
        co_return;
    }
    progress(QStringLiteral("Done. Loading Assets ..."));
    toPhase(emit, Phase::loading);
    // The preset is selected while resuming, so the player is suspended first even when nothing
    // was deleted.
    if (m_presetProductionCode.has_value()) {
        co_await suspend(emit);
    }
    co_await resume(emit);
    // The run may have been ended by another handler while the player resumed.
    if (phase() == Phase::loading) {
        toPhase(emit, Phase::completed);
    }
}

// Lets one action run at a time. Evaluations that arrive meanwhile just set a flag, so three
// holder states during one wait lead to a single further evaluation, which reads the latest
// states.
QCoro::Task<void> UpdateOrchestrationBloc::onEvaluateFlow(const EvaluateFlowEvent&, Emit& emit)
{
    if (m_flowActing) {
        m_flowMissed = true;
        co_return;
    }
    std::exception_ptr failure;
    try {
        m_flowActing = true;
        // Cleared before flow() reads the holders, so that a change from here on is noticed.
        m_flowMissed = false;
        auto acted = flow(emit);
        co_await std::move(acted);
        // Released before the follow-up event is added; otherwise that event could count as missed
        // again.
        m_flowActing = false;
        if (m_flowMissed) {
            // The holders moved on while the action waited; their latest states still count.
            add(EvaluateFlowEvent());
        }
    } catch (const BlocClosedException&) {
        throw;
    } catch (...) {
        // Left set, the flag would make all later evaluations return at once and the run would
        // stand still.
        m_flowActing = false;
        failure = std::current_exception();
    }
    if (failure) {
        co_await fail(emit, failure);
    }
}

QCoro::Task<void> UpdateOrchestrationBloc::flow(Emit& emit)
{
    // This is a reference into the holder, whose state can change during a wait, so it is read
    // before the first co_await and not after.
    const DownloadState& downloads = m_downloadBloc.state();
    const DownloadPhase dl = downloads.phase();
    const InstallPhase inst = m_installBloc.state().phase();
    const Phase current = phase();
    if (current == Phase::download || current == Phase::backgroundDownload) {
        // Remembers that the holder has left idle. Right after the plan is handed over it may
        // still be idle, which must not look like the end of the downloads.
        if (dl != DownloadPhase::idle) {
            m_downloadHeldPlan = true;
        }
        // Tested before the plain completed case, because a cancelled run that reports completed
        // would otherwise be installed.
        if (downloads.cancelled() && (dl == DownloadPhase::completed || dl == DownloadPhase::confirmation)) {
            co_await cancel(emit);
        } else if (downloads.background() && dl == DownloadPhase::progress) {
            // Once in the background, further progress states need no action.
            if (current != Phase::backgroundDownload) {
                co_await moveToBackground(emit);
            }
        } else if (dl == DownloadPhase::completed && inst == InstallPhase::idle) {
            co_await downloadsDone(emit);
            progress(QStringLiteral("Download complete."));
        } else if (dl == DownloadPhase::idle && m_downloadHeldPlan) {
            // Every download was skipped and none completed: nothing is left to install.
            co_await cancel(emit);
        }
    } else if (current == Phase::install && inst == InstallPhase::completed) {
        info(QStringLiteral("Installation completed and forcing summary"));
        progress(QStringLiteral("Installation complete."));
        toPhase(emit, Phase::summary);
    } else if (current == Phase::loading && inst == InstallPhase::idle && dl == DownloadPhase::idle) {
        info(QStringLiteral("Resume player"));
        co_await resume(emit);
        if (phase() == Phase::loading) {
            toPhase(emit, Phase::completed);
        }
    }
}

// Releases the plan and brings the player back without installing anything, even if some downloads
// had completed.
QCoro::Task<void> UpdateOrchestrationBloc::cancel(Emit& emit)
{
    m_downloadHeldPlan = false;
    m_downloadBloc.add(ReleasePlanEvent());
    progress(QStringLiteral("Download Canceled, Loading Assets ..."));
    toPhase(emit, Phase::loading);
    co_await resume(emit);
    if (phase() != Phase::loading) {
        co_return;
    }
    info(QStringLiteral("Cancelled download and completed"));
    toPhase(emit, Phase::completed);
}

// Passes through loading while the player resumes and lets the downloads run on. If they complete
// during that wait, the evaluation is marked as missed; the repeated one finds backgroundDownload
// with a completed holder and starts the install.
QCoro::Task<void> UpdateOrchestrationBloc::moveToBackground(Emit& emit)
{
    progress(QStringLiteral("Done. Loading Assets ..."));
    toPhase(emit, Phase::loading);
    info(QStringLiteral("Force background download and resume player"));
    co_await resume(emit);
    if (phase() != Phase::loading) {
        co_return;
    }
    info(QStringLiteral("Force background download"));
    progress(QStringLiteral("Download in Background"));
    toPhase(emit, Phase::backgroundDownload);
}

QCoro::Task<void> UpdateOrchestrationBloc::downloadsDone(Emit& emit)
{
    DownloadedInstallCandidates candidates;
    for (const DownloadTask& task : m_downloadBloc.state().tasks()) {
        // Tasks that did not complete are left out, so a partly successful download still installs
        // what it has.
        if (const auto* completed = std::get_if<DownloadCompleted>(&task)) {
            candidates << DownloadedInstallCandidate::fromDownloaded(*completed);
        }
    }
    const Phase current = phase();
    // A background download installs without suspending the player; the install holder is told
    // which case it is.
    const bool foreground = current != Phase::backgroundDownload;
    if (foreground) {
        co_await suspend(emit);
        // Compared with the phase at entry: a reset during the suspension must not be followed by
        // an install.
        if (phase() != current) {
            co_return;
        }
    }
    info(QStringLiteral("Delegate to install"));
    m_installBloc.add(AddInstallCandidatesEvent(candidates, foreground));
    toPhase(emit, Phase::install);
}

// Leaves the summary or a running step. Holders that are not idle are told to let go, and the run
// then stays in loading until flow() sees both idle.
QCoro::Task<void> UpdateOrchestrationBloc::onFinish(const FinishUpdateOrchestrationEvent&, Emit& emit)
{
    std::exception_ptr failure;
    try {
        // Tells whether a holder still has to report back. If both are idle, no state change is to
        // be expected, so the run is completed here.
        bool sent = false;
        if (m_installBloc.state().phase() != InstallPhase::idle) {
            info(QStringLiteral("Finish installation"));
            m_installBloc.add(FinishInstallationEvent());
            sent = true;
        }
        if (m_downloadBloc.state().phase() != DownloadPhase::idle) {
            info(QStringLiteral("Finish downloading."));
            m_downloadBloc.add(ReleasePlanEvent());
            sent = true;
        }
        progress(QStringLiteral("Done. Loading Assets ..."));
        toPhase(emit, Phase::loading);
        if (sent) {
            co_return;
        }
        info(QStringLiteral("Resume player at finish"));
        co_await resume(emit);
        if (phase() == Phase::loading) {
            info(QStringLiteral("Orchestrator completed"));
            toPhase(emit, Phase::completed);
        }
    } catch (const BlocClosedException&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        co_await fail(emit, failure);
    }
}

// Sets completed first, so handlers that are still waiting see a changed phase and stop; then
// resumes the player if the run had suspended it.
QCoro::Task<void> UpdateOrchestrationBloc::onReset(const ResetOrchestrationPhaseEvent&, Emit& emit)
{
    toPhase(emit, Phase::completed);
    co_await resumeIfSuspended(emit);
}

QCoro::Task<void> UpdateOrchestrationBloc::onResumeBackground(
    const ResumeBackgroundDownloadEvent&, Emit& emit)
{
    // There is a background download to bring forward in this phase alone.
    if (phase() != Phase::backgroundDownload) {
        co_return;
    }
    // The flag has to go along with the phase: while it is set, flow() answers a progress state in
    // the download phase by moving to the background again.
    m_downloadBloc.add(ClearBackgroundFlagEvent());
    toPhase(emit, Phase::download);
    co_return;
}

} // namespace sonorell
