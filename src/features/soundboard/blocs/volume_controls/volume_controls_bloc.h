#pragma once

#include "common/blocs/scene/scene_state.h"
#include "common/models/app_playback_config/app_playback_config.h"
#include "common/services/recover/recover_snapshot.h"
#include "features/soundboard/blocs/volume_controls/volume_controls_event.h"
#include "features/soundboard/blocs/volume_controls/volume_controls_state.h"
#include "features/soundboard/utils/playback_volume_smoother.h"
#include "utils/bloc/bloc.h"
#include "utils/time/clock.h"
#include "utils/time/timeout_scheduler.h"

#include <memory>
#include <optional>
#include <vector>

namespace sonorell {

class KesaPlaybackStack;
class KesaPlaybackStackFactory;

// Turns the volume mixer, the main and the sound volume into the volumes of the four engine
// stacks. The three mixed stacks keep one combined loudness wherever the mixer point lies.
class VolumeControlsBloc : public Bloc<VolumeControlsEvents, VolumeControlsState> {
public:
    static constexpr const char* kTypeName = "VolumeControlsBloc";
    static constexpr std::uint32_t kStackFadeMs = 20;

    // The stack factory and the scene holder must outlive this holder.
    VolumeControlsBloc(const KesaPlaybackStackFactory& stacks, AppPlaybackConfig playbackConfig,
        const RecoverSnapshot& snapshot, const StateHolder<SceneStates>& sceneStates,
        std::shared_ptr<const IClock> clock = systemClock(),
        ITimeoutScheduler& scheduler = defaultTimeoutScheduler());
    ~VolumeControlsBloc() override;

    // Cancels the scene subscription and the three ramps, then closes the holder.
    void close();

    // sqrt(1/d) over the squared mixer volumes (the global one only while globals play); 1 for d = 0.
    static double balanceFactor(const VolumeControlsState& state);

    // The triangle position (music, locations, globals) of a scene being applied; none for any
    // other state. Only a position of three entries or more moves the mixer.
    static std::optional<std::vector<double>> appliedTrianglePosition(const SceneStates& state);

private:
    QCoro::Task<void> onMixerChanged(const VolumeControlsMusicLocalGlobalVolumeChanged& event, Emit& emit);
    QCoro::Task<void> onSoundVolumeChanged(const VolumeControlsSoundVolumeChanged& event, Emit& emit);
    QCoro::Task<void> onMainVolumeChanged(const VolumeControlsMainVolumeChanged& event, Emit& emit);
    QCoro::Task<void> onGlobalsPlayingChanged(const VolumeControlsGlobalsPlayingChanged& event, Emit& emit);
    QCoro::Task<void> onPlaybackStateChanged(const VolumeControlsPlaybackStateChanged& event, Emit& emit);
    QCoro::Task<void> onStackVolumeUpdated(const VolumeControlsStackVolumeUpdated& event, Emit& emit);

    void init();
    void onSceneState(const SceneStates& state);
    void updateSoundStackVolume(const VolumeControlsState& state);
    void setStackVolume(const char* symbol, double volume, std::uint32_t fadeMs);
    void addUnlessClosed(VolumeControlsEvents event);

    const KesaPlaybackStackFactory& m_stacks;
    AppPlaybackConfig m_playbackConfig;
    PlaybackVolumeSmoother m_musicSmoother;
    PlaybackVolumeSmoother m_localSmoother;
    PlaybackVolumeSmoother m_globalSmoother;
    bool m_isPlaying = false;
    bool m_setVolumesImmediately = false;
    bool m_closed = false;
    Subscription m_sceneSubscription;
};

} // namespace sonorell
