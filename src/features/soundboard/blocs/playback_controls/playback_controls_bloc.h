#pragma once

#include "common/blocs/scene/scene_state.h"
#include "common/models/app_playback_config/app_playback_config.h"
#include "common/models/target_curves/target_curves.h"
#include "common/services/recover/recover_snapshot.h"
#include "features/soundboard/blocs/playback_controls/playback_controls_event.h"
#include "features/soundboard/blocs/playback_controls/playback_controls_state.h"
#include "utils/bloc/bloc.h"
#include "utils/bloc/cubit.h"
#include "utils/time/periodic_timer.h"
#include "utils/time/timeout_scheduler.h"

#include <chrono>
#include <memory>
#include <optional>

namespace sonorell {

class AssetMetadataRepositoriesFacade;
class IAliasRepository;
class ISituationRepository;
class KesaPagePlayback;
class MusicPlaybackService;
class MusicPlaylistService;
class MusicRepeatModeCubit;
class RecoverService;
class SituationCubit;

// The music picked in the music list to play next; the list follows it.
class UpNextSelectionCubit : public Cubit<std::optional<QString>> {
    Q_OBJECT

public:
    static constexpr const char* kTypeName = "UpNextSelectionCubit";

    explicit UpNextSelectionCubit(QObject* parent = nullptr)
        : Cubit(kTypeName, std::nullopt, parent)
    {
    }

    void set(std::optional<QString> code) { emit(std::move(code)); }
};

// The soundboard's music transport: decides which music plays (the playlist of the location and
// situation, a pick in the music list, a scene's music or the win or lose music) and hands every
// decision to the music playback service. Advances through the playlist on a timer in playlist
// mode.
class PlaybackControlsBloc : public Bloc<PlaybackControlsEvent, PlaybackControlsStates> {
public:
    static constexpr const char* kTypeName = "PlaybackControlsBloc";
    static constexpr std::chrono::milliseconds kSceneMusicDelay { 250 };
    static constexpr std::uint32_t kPauseFadeMs = 1000;

    // Every collaborator given by reference must outlive this holder.
    PlaybackControlsBloc(std::shared_ptr<IAliasRepository> aliasRepository,
        const AssetMetadataRepositoriesFacade& repositories, MusicPlaylistService& playlistService,
        MusicPlaybackService& playbackService, AppPlaybackConfig playbackConfig, TargetCurves targetCurves,
        RecoverService& recoverService, const RecoverSnapshot& snapshot,
        const StateHolder<SceneStates>& sceneStates,
        std::shared_ptr<ISituationRepository> situationRepository, const SituationCubit& situationCubit,
        const MusicRepeatModeCubit& repeatModeCubit,
        ITimeoutScheduler& scheduler = defaultTimeoutScheduler());
    ~PlaybackControlsBloc() override;

    // For the soundboard's situation buttons; not used here.
    const std::shared_ptr<ISituationRepository> situationRepository;

    // The music that plays next, as the music list shows it.
    std::optional<QString> upNextMusicAliasProductionCode() const;
    const StateHolder<std::optional<QString>>& upNextSelection() const { return m_upNextSelection; }

    std::shared_ptr<KesaPagePlayback> playbackForMusicBySituation(const Situation& situation) const;
    std::shared_ptr<KesaPagePlayback> playbackForMusicByLocal(const std::shared_ptr<Local>& local) const;

    bool isPlaying() const { return std::holds_alternative<PlaybackControlsPlayingState>(state()); }
    bool isAutoPlayNextTimerActive() const { return m_autoPlayNextTimer.isActive(); }

    // Stops following scenes, clears the music service and the advance timer, then closes.
    void close();

private:
    QCoro::Task<void> onAudioServiceStarted(const PlaybackControlsAudioServiceStarted& event, Emit& emit);
    QCoro::Task<void> onAudioServiceStopped(const PlaybackControlsAudioServiceStopped& event, Emit& emit);
    QCoro::Task<void> onSkipPrevious(const PlaybackControlsSkipPreviousButtonPressed& event, Emit& emit);
    QCoro::Task<void> onSkipNext(const PlaybackControlsSkipNextButtonPressed& event, Emit& emit);
    QCoro::Task<void> onWinningOrLosingSelected(
        const PlaybackControlsWinningOrLosingSelected& event, Emit& emit);
    QCoro::Task<void> onWinningOrLosingUnSelected(
        const PlaybackControlsWinningOrLosingUnSelected& event, Emit& emit);
    QCoro::Task<void> onPresetChanged(const PlaybackControlsPresetChanged& event, Emit& emit);
    QCoro::Task<void> onLocalChanged(const PlaybackControlsLocalChanged& event, Emit& emit);
    QCoro::Task<void> onSituationChanged(const PlaybackControlsSituationChanged& event, Emit& emit);
    QCoro::Task<void> onRepeatModeChanged(const PlaybackControlsRepeatModeChanged& event, Emit& emit);
    QCoro::Task<void> onFavoriteChanged(const PlaybackControlsFavoriteChanged& event, Emit& emit);
    QCoro::Task<void> onIntensityChanged(const PlaybackControlsIntensityChanged& event, Emit& emit);
    QCoro::Task<void> onMoodChanged(const PlaybackControlsMoodChanged& event, Emit& emit);
    QCoro::Task<void> onGlobalIntensityChanged(
        const PlaybackControlsGlobalIntensityChanged& event, Emit& emit);
    QCoro::Task<void> onSceneMusicSelected(const PlaybackControlsSceneMusicSelected& event, Emit& emit);
    QCoro::Task<void> onMusicListMusicSelected(
        const PlaybackControlsMusicListMusicSelected& event, Emit& emit);

    // After a location or situation change: the new playlist, then the music it starts. The
    // handler's name begins its scene-music log lines.
    QCoro::Task<void> followChange(Emit& emit, const QString& handler);
    // The playlist of the location and situation, which the playlist service is reset to.
    QCoro::Task<QStringList> reloadPlaylist(std::shared_ptr<Local> local, Situation situation, Emit& emit);
    void onSceneState(const SceneStates& state);
    static QCoro::Task<void> checkSceneMusicInstalled(
        PlaybackControlsBloc* self, std::shared_ptr<const BlocLife> life, QString code);

    const PlaybackControlsState& fields() const { return playbackControlsFields(state()); }
    const Formula& targetFormula() const;
    void selectMusic(const std::optional<QString>& code, bool isCombatMusic = false);
    void playCurrentMusic();
    void resetAutoPlayNextTimer();
    void clearSceneMarks();
    // A scene being applied selects another location than the state's, and its location change
    // is still to come: that change plays the music, for the scene's location.
    bool awaitsSceneLocation() const;
    void skip(std::optional<QString> (MusicPlaylistService::*step)());
    // Moves the layers of the music that plays from the levels of `before` to the new ones.
    void smoothLevels(const PlaybackControlsState& before, int mood, double intensity);
    void clearUpNextSelection() { m_upNextSelection.set(std::nullopt); }

    std::shared_ptr<IAliasRepository> m_aliasRepository;
    const AssetMetadataRepositoriesFacade& m_repositories;
    MusicPlaylistService& m_playlistService;
    MusicPlaybackService& m_playbackService;
    AppPlaybackConfig m_playbackConfig;
    TargetCurves m_targetCurves;
    RecoverService& m_recoverService;
    ITimeoutScheduler& m_scheduler;

    std::optional<QString> m_pendingSceneMusic;
    bool m_isApplyingScene = false;
    bool m_shouldSkipDefaultPlaybackDuringSceneApply = false;
    // The location on the button of the scene being applied; none without one.
    std::shared_ptr<Local> m_sceneLocal;
    UpNextSelectionCubit m_upNextSelection;
    PeriodicTimer m_autoPlayNextTimer;
    Subscription m_sceneSubscription;
    // Dropped by close, which cancels a scene-music event still waiting.
    std::shared_ptr<void> m_sceneMusicDelay;
    // Moved on by every media play and pause and preset change, so that a media play whose
    // playlist wait was overtaken by another transport change does not start the music.
    quint64 m_transportGeneration = 0;
    bool m_closed = false;
};

} // namespace sonorell
