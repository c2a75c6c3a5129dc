#pragma once

#include "common/blocs/install/install_queue.h"
#include "common/blocs/update_orchestration/update_orchestration_event.h"
#include "common/blocs/update_orchestration/update_orchestration_state.h"
#include "common/services/download/asset_sync_plan.h"
#include "utils/bloc/bloc.h"

#include <QString>

#include <memory>
#include <optional>

namespace sonorell {

class AutomatedMusicDownloadService;
class DeletedAssetsCache;
class DownloadBloc;
class IAliasService;
class IDownloadService;
class ISRMapUpdateService;
class SRIAssetIntegrityService;
class SRIContentUpdateInfo;
class ISuspendService;
class UniverseService;

// Drives one content update: health check, plan, maps first, deletions, music, then the download
// and install holders, whose every state change comes back here as an EvaluateFlowEvent and
// moves the phase on. The soundboard is suspended while content is replaced.
class UpdateOrchestrationBloc : public Bloc<UpdateOrchestrationEvents, UpdateOrchestrationStatePtr> {
public:
    static constexpr const char* kTypeName = "UpdateOrchestrationBloc";

    // The holders and the suspend service must outlive this one.
    UpdateOrchestrationBloc(ISuspendService& suspendService, DownloadBloc& downloadBloc,
        InstallQueue& installBloc, std::shared_ptr<IDownloadService> downloadService,
        std::shared_ptr<IAliasService> aliasService, std::shared_ptr<UniverseService> universeService,
        std::shared_ptr<AutomatedMusicDownloadService> musicService,
        std::shared_ptr<ISRMapUpdateService> mapUpdateService,
        std::shared_ptr<SRIAssetIntegrityService> integrityService,
        std::shared_ptr<DeletedAssetsCache> deletedAssets, std::shared_ptr<SRIContentUpdateInfo> updateInfo,
        QObject* parent = nullptr);
    ~UpdateOrchestrationBloc() override;

    UpdateOrchestrationPhase phase() const { return state()->phase(); }
    // The preset to select when the soundboard resumes; set by each run that reaches a plan.
    const std::optional<QString>& presetProductionCode() const { return m_presetProductionCode; }

private:
    QCoro::Task<void> onStart(const StartUpdateOrchestrationEvent& event, Emit& emit);
    QCoro::Task<void> onFinish(const FinishUpdateOrchestrationEvent& event, Emit& emit);
    QCoro::Task<void> onEvaluateFlow(const EvaluateFlowEvent& event, Emit& emit);
    QCoro::Task<void> onReset(const ResetOrchestrationPhaseEvent& event, Emit& emit);
    QCoro::Task<void> onResumeBackground(const ResumeBackgroundDownloadEvent& event, Emit& emit);

    QCoro::Task<std::shared_ptr<AssetSyncPlan>> initialPlan(
        const StartUpdateOrchestrationEvent& event, Emit& emit);
    QCoro::Task<void> deleteUnowned(std::shared_ptr<AssetSyncPlan> plan, Emit& emit);
    QCoro::Task<void> continueWith(std::shared_ptr<AssetSyncPlan> plan, bool showSummary, Emit& emit);
    QCoro::Task<void> flow(Emit& emit);
    QCoro::Task<void> cancel(Emit& emit);
    QCoro::Task<void> moveToBackground(Emit& emit);
    QCoro::Task<void> downloadsDone(Emit& emit);

    QCoro::Task<void> suspend(Emit& emit);
    QCoro::Task<void> resume(Emit& emit);
    void toPhase(Emit& emit, UpdateOrchestrationPhase phase);
    // Ends the run in the error state; a board this run suspended plays again.
    QCoro::Task<void> fail(Emit& emit, std::exception_ptr error);
    // At an end of the run that has no resume of its own.
    QCoro::Task<void> resumeIfSuspended(Emit& emit);
    void progress(const QString& text) const;

    ISuspendService& m_suspendService;
    DownloadBloc& m_downloadBloc;
    InstallQueue& m_installBloc;
    std::shared_ptr<IDownloadService> m_downloadService;
    std::shared_ptr<IAliasService> m_aliasService;
    std::shared_ptr<UniverseService> m_universeService;
    std::shared_ptr<AutomatedMusicDownloadService> m_musicService;
    std::shared_ptr<ISRMapUpdateService> m_mapUpdateService;
    std::shared_ptr<SRIAssetIntegrityService> m_integrityService;
    std::shared_ptr<DeletedAssetsCache> m_deletedAssets;
    // The developer progress log; none leaves it out.
    std::shared_ptr<SRIContentUpdateInfo> m_updateInfo;
    std::optional<QString> m_presetProductionCode;
    // The board is suspended and no resume has been asked for since.
    bool m_suspended = false;
    // The download holder has shown this run's plan; once it is idle again in a download phase,
    // the plan is gone (everything skipped) and the run ends.
    bool m_downloadHeldPlan = false;
    // A flow action is waiting; further flow events wait for its end and a new evaluation.
    bool m_flowActing = false;
    bool m_flowMissed = false;
    Subscription m_downloadSubscription;
    Subscription m_installSubscription;
};

} // namespace sonorell
