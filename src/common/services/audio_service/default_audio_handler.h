#pragma once

#include "common/services/audio_service/value_stream.h"
#include "platform/media_controls/media_item.h"
#include "platform/media_controls/playback_state.h"

#include <QPointer>

#include <memory>
#include <optional>

namespace sonorell {

class AudioServiceBloc;

// The program's media handler: the play state and the item that the operating system's media
// controls show, and what their buttons do. The play button runs through it, so the soundboard
// follows its playing flag. One exists for the process, made on first use.
class DefaultAudioHandler {
public:
    static constexpr const char* kTypeName = "DefaultAudioHandler";

    static std::shared_ptr<DefaultAudioHandler> instance();
    // Forgets the process-wide handler; the next instance() makes a new one. Tests only.
    static void resetForTesting();

    DefaultAudioHandler();

    const ValueStream<PlaybackState>& playbackState() const { return m_playbackState; }
    const ValueStream<std::optional<MediaItem>>& mediaItem() const { return m_mediaItem; }

    // Shows the controls previous, play and next, idle; skips go to `bloc` from now on.
    void init(AudioServiceBloc* bloc);
    void play();
    void pause();
    void stop();
    void skipToNext();
    void skipToPrevious();
    void updateMediaItem(const MediaItem& item);

private:
    void showPlaying(bool playing);

    ValueStream<PlaybackState> m_playbackState;
    ValueStream<std::optional<MediaItem>> m_mediaItem;
    // The bloc that init named; a QObject pointer, so that it clears itself when the bloc goes.
    QPointer<QObject> m_bloc;
};

} // namespace sonorell
