#pragma once

#include "features/soundboard/blocs/audio_preview/audio_preview_event.h"
#include "features/soundboard/blocs/audio_preview/audio_preview_state.h"
#include "features/soundboard/blocs/volume_controls/volume_controls_state.h"
#include "platform/audio_player/i_audio_file_player.h"
#include "utils/bloc/bloc.h"

#include <functional>
#include <memory>

namespace sonorell {

class IAssetFileManager;

// Previews a catalogue item's audio file through the platform's audio-file player, outside the
// engine, at the volume controls' loudness.
class AudioPreviewBloc : public Bloc<AudioPreviewEvents, AudioPreviewState> {
public:
    static constexpr const char* kTypeName = "AudioPreviewBloc";
    using PlayerFactory = std::function<std::unique_ptr<IAudioFilePlayer>()>;

    // The volume controls must outlive this holder. Without a factory it plays through Qt.
    AudioPreviewBloc(AudioPreviewState initial, std::shared_ptr<IAssetFileManager> files,
        AudioPreviewKind kind, const StateHolder<VolumeControlsState>& volumeControls,
        PlayerFactory playerFactory = {});
    ~AudioPreviewBloc() override;

    // Cancels the player subscription, stops (ignoring its errors) and disposes the player, then
    // closes the holder.
    void close();

    // The item location with the kind's extension in place of any it has.
    static QString fileLocation(const QString& location, AudioPlaySupportType type);
    static QString extension(AudioPlaySupportType type);

private:
    QCoro::Task<void> onPlayed(const AudioPreviewPlayed& event, Emit& emit);
    QCoro::Task<void> onStopped(const AudioPreviewStopped& event, Emit& emit);
    QCoro::Task<void> onPlayerStateChanged(const AudioPreviewPlayerStateChanged& event, Emit& emit);

    QCoro::Task<void> playFirstFound(const QString& location, double volume, Emit& emit);
    double factor() const;
    void stopIgnoringErrors();

    std::shared_ptr<IAssetFileManager> m_files;
    AudioPreviewKind m_kind;
    const StateHolder<VolumeControlsState>& m_volumeControls;
    std::unique_ptr<IAudioFilePlayer> m_player;
    Subscription m_playerSubscription;
    bool m_closed = false;
};

} // namespace sonorell
