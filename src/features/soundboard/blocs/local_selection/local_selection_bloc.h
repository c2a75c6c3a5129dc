#pragma once

#include "common/blocs/scene/scene_state.h"
#include "common/models/app_playback_config/app_playback_config.h"
#include "common/models/target_curves/target_curves.h"
#include "common/services/recover/recover_snapshot.h"
#include "engine_binding/kesa_event_stream.h"
#include "features/soundboard/blocs/local_selection/local_selection_event.h"
#include "features/soundboard/blocs/local_selection/local_selection_state.h"
#include "features/soundboard/utils/playback_levels_smoother.h"
#include "utils/bloc/bloc.h"
#include "utils/time/clock.h"
#include "utils/time/timeout_scheduler.h"

#include <memory>

namespace sonorell {

class ICommand;
class ILocationAssetMetadataRepository;
class ISituationRepository;
class LocalPlaybackCommandPipeline;
class LocalsPlaybackFactory;
class SceneBloc;

// Which location sounds on the locations stack and how the soundboard moves from one to the
// next. While playback runs each change becomes commands of its own location pipeline; while
// stopped only the state changes, so that the next start plays it.
class LocalSelectionBloc : public Bloc<LocalSelectionEvents, LocalSelectionStates> {
public:
    static constexpr const char* kTypeName = "LocalSelectionBloc";
    static constexpr std::chrono::milliseconds kSceneDelay { 100 };
    static constexpr int kDefaultMaximumLocations = 3;

    // The scene holder (SceneBloc) must outlive this holder.
    LocalSelectionBloc(LocalSelectionStates initial,
        std::shared_ptr<ILocationAssetMetadataRepository> repository,
        std::shared_ptr<LocalsPlaybackFactory> playbackFactory, AppPlaybackConfig playbackConfig,
        const StateHolder<SceneStates>& sceneStates, TargetCurves targetCurves,
        std::shared_ptr<const IClock> clock = systemClock(),
        ITimeoutScheduler& scheduler = defaultTimeoutScheduler());
    ~LocalSelectionBloc() override;

    // The state the soundboard starts from: the location on the snapshot's button (or none), the
    // snapshot's situation, intensity and mood, not playing.
    static LocalSelectionStates initialStateFrom(const RecoverSnapshot& snapshot,
        const ILocationAssetMetadataRepository& locationRepository,
        const ISituationRepository& situationRepository);

    // Stops the scene reaction and the pipeline, then closes the holder.
    void close();

    const LocalPlaybackCommandPipeline& pipeline() const { return *m_pipeline; }

private:
    QCoro::Task<void> onPlayed(const LocalSelectionPlaybackStatePlayed& event, Emit& emit);
    QCoro::Task<void> onStopped(const LocalSelectionPlaybackStateStopped& event, Emit& emit);
    QCoro::Task<void> onSituationChanged(const LocalSelectionSituationChanged& event, Emit& emit);
    QCoro::Task<void> onIntensityChanged(const LocalSelectionIntensityChanged& event, Emit& emit);
    QCoro::Task<void> onMoodChanged(const LocalSelectionMoodChanged& event, Emit& emit);
    QCoro::Task<void> onDecisivelySelected(const LocalSelectionDecisivelySelected& event, Emit& emit);
    QCoro::Task<void> onIndecisivelySelected(const LocalSelectionIndecisivelySelected& event, Emit& emit);
    void selectLocal(const std::shared_ptr<Local>& local, bool decisively, Emit& emit);
    QCoro::Task<void> onExceptionOccurred(const LocalSelectionExceptionOccurred& event, Emit& emit);

    void onSceneState(const SceneStates& state);
    // Every command that may create or re-parameterise a playback is built here.
    template <typename Command, typename... Args>
    std::shared_ptr<Command> selection(int fadeTime, Args&&... args) const;
    void addCommand(std::shared_ptr<ICommand> command);
    void smoothLevels(int fromMood, int toMood, double fromIntensity, double toIntensity);
    // The live locations' playbacks of the state's situation.
    QList<std::shared_ptr<KesaPagePlayback>> currentPlaybacks() const;
    int decisiveFade() const;
    int indecisiveFade() const;

    std::shared_ptr<ILocationAssetMetadataRepository> m_repository;
    std::shared_ptr<LocalsPlaybackFactory> m_playbackFactory;
    AppPlaybackConfig m_playbackConfig;
    TargetCurves m_targetCurves;
    ITimeoutScheduler& m_scheduler;
    PlaybackLevelsSmoother m_smoother;
    std::unique_ptr<LocalPlaybackCommandPipeline> m_pipeline;
    bool m_closed = false;
    Subscription m_sceneSubscription;
    KesaStreamSubscription m_exceptionSubscription;
    // Dropped by close, which ends a waiting scene reaction.
    std::shared_ptr<void> m_sceneDelay;
};

} // namespace sonorell
