#pragma once

#include "common/models/sound_asset/sound_density.h"
#include "engine_binding/kesa_event_stream.h"
#include "features/soundboard/blocs/sound_selection/sound_selection_event.h"
#include "features/soundboard/blocs/sound_selection/sound_selection_state.h"
#include "utils/bloc/bloc.h"

#include <map>
#include <memory>
#include <optional>

namespace sonorell {

class CurrentPlayingSoundListCubit;
class ISoundAssetMetadataRepository;
class KesaPagePlayback;
class SoundPlaybackSelectionCubit;

// Plays one-shot sounds from the sound buttons and the sound list on the engine's sound stack,
// and destroys each playback once the engine reported it stopped.
class SoundSelectionBloc : public Bloc<SoundSelectionEvents, SoundSelectionStates> {
public:
    static constexpr const char* kTypeName = "SoundSelectionBloc";

    // Both cubits must outlive this holder.
    SoundSelectionBloc(CurrentPlayingSoundListCubit& currentPlayingSounds,
        SoundPlaybackSelectionCubit& soundPlaybackSelection,
        std::shared_ptr<ISoundAssetMetadataRepository> sounds);
    ~SoundSelectionBloc() override;

    // Cancels every playback watch, also of playbacks still sounding, then closes the holder.
    void close();

    // The playback watches still open.
    std::size_t watchCount() const { return m_destroyPlaybackListeners.size(); }

private:
    QCoro::Task<void> onButtonPressed(const SoundSelectionSoundButtonPressed& event, Emit& emit);
    QCoro::Task<void> onListPressed(const SoundSelectionSoundListPressed& event, Emit& emit);

    SoundDensity density() const;
    void watch(const std::shared_ptr<Sound>& sound, const std::shared_ptr<KesaPagePlayback>& playback,
        SoundDensity density, std::optional<int> listIndex);
    static void reportSelected(const Sound& sound);
    static void logError(const std::exception_ptr& error);

    CurrentPlayingSoundListCubit& m_currentPlayingSounds;
    SoundPlaybackSelectionCubit& m_soundPlaybackSelection;
    std::shared_ptr<ISoundAssetMetadataRepository> m_sounds;
    std::map<int, KesaStreamSubscription> m_destroyPlaybackListeners;
    int m_nextListenerId = 0;
    bool m_closed = false;
};

} // namespace sonorell
