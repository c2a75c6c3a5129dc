#pragma once

#include "common/blocs/scene/scene_state.h"
#include "common/models/app_playback_config/app_playback_config.h"
#include "common/models/target_curves/target_curves.h"
#include "common/services/recover/recover_snapshot.h"
#include "features/soundboard/blocs/global_selection/global_selection_event.h"
#include "features/soundboard/blocs/global_selection/global_selection_state.h"
#include "features/soundboard/utils/playback_levels_smoother.h"
#include "utils/bloc/bloc.h"
#include "utils/time/clock.h"
#include "utils/time/timeout_scheduler.h"

#include <memory>

namespace sonorell {

class GlobalsPlaybackFactory;
class IGlobalAssetMetadataRepository;
class RecoverService;

// The global ambiences that play on the "Globals" stack while the soundboard plays. All of them
// together follow one target loudness of the global-ambience intensity.
class GlobalSelectionBloc : public Bloc<GlobalSelectionEvents, GlobalSelectionState> {
public:
    static constexpr const char* kTypeName = "GlobalSelectionBloc";

    // The recover service and the scene holder must outlive this holder.
    GlobalSelectionBloc(std::shared_ptr<IGlobalAssetMetadataRepository> repository,
        std::shared_ptr<GlobalsPlaybackFactory> playbackFactory, AppPlaybackConfig playbackConfig,
        TargetCurves targetCurves, RecoverService& recoverService, const RecoverSnapshot& snapshot,
        const StateHolder<SceneStates>& sceneStates, std::shared_ptr<const IClock> clock = systemClock(),
        ITimeoutScheduler& scheduler = defaultTimeoutScheduler());
    ~GlobalSelectionBloc() override;

    // Cancels the scene subscription, then closes the holder.
    void close();

    // The layer volumes of every selected global, in selection order, balanced so that their
    // sums together meet the target curve at the intensity. A missing layer index stays -1.
    QList<QList<double>> balancedLayerVolumes(double intensity) const;

private:
    QCoro::Task<void> onPlaybackStateChanged(const GlobalSelectionPlaybackStateChanged& event, Emit& emit);
    QCoro::Task<void> onIntensityChanged(const GlobalSelectionGlobalIntensityChanged& event, Emit& emit);
    QCoro::Task<void> onGlobalSelected(const GlobalSelectionGlobalSelected& event, Emit& emit);
    QCoro::Task<void> onGlobalUnselected(const GlobalSelectionGlobalUnselected& event, Emit& emit);
    QCoro::Task<void> onGlobalsSelected(const GlobalSelectionGlobalsSelected& event, Emit& emit);

    void onSceneState(const SceneStates& state);
    std::shared_ptr<Global> loadedGlobal(const QString& aliasProductionCode) const;
    void selectGlobal(const std::shared_ptr<Global>& global, Emit& emit);
    void unselectGlobal(const std::shared_ptr<Global>& global);
    QCoro::Task<void> destroyWhenStopped(
        std::shared_ptr<Global> global, std::shared_ptr<KesaPagePlayback> playback);
    void applyBalancedLayerVolumes();
    void smoothIntensity(double from, double to);
    void record(bool selected, const std::shared_ptr<Global>& global);

    std::shared_ptr<IGlobalAssetMetadataRepository> m_repository;
    std::shared_ptr<GlobalsPlaybackFactory> m_playbackFactory;
    AppPlaybackConfig m_playbackConfig;
    TargetCurves m_targetCurves;
    RecoverService& m_recoverService;
    PlaybackLevelsSmoother m_smoother;
    Subscription m_sceneSubscription;
    bool m_closed = false;
    // Ends the destroy watches' interest in this holder once it is gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace sonorell
