/*
 * Publishes what the media controls show. Each change of the play state copies the current value,
 * alters a few fields and adds the copy, so the other fields carry over. Playing and pausing only
 * publish a flag here, while skips go the other way, as events to the bloc, and leave the state
 * alone. init() has to name that bloc before skips have an effect.
 */
#include "common/services/audio_service/default_audio_handler.h"

#include "common/blocs/audio_service/audio_service_bloc.h"
#include "utils/logger/logger.h"

namespace sonorell {

namespace {

std::shared_ptr<DefaultAudioHandler>& instanceSlot()
{
    static std::shared_ptr<DefaultAudioHandler> handler;
    return handler;
}

// The middle button switches between playing and paused.
QList<MediaControl> controlsWhile(bool playing)
{
    return { MediaControl::skipToPrevious(), playing ? MediaControl::pause() : MediaControl::play(),
        MediaControl::skipToNext() };
}

} // namespace

std::shared_ptr<DefaultAudioHandler> DefaultAudioHandler::instance()
{
    std::shared_ptr<DefaultAudioHandler>& slot = instanceSlot();
    if (!slot) {
        slot = std::make_shared<DefaultAudioHandler>();
    }
    return slot;
}

// Drops only the slot's share: a handler still held elsewhere lives on, apart from the one that
// instance() makes next.
void DefaultAudioHandler::resetForTesting()
{
    instanceSlot().reset();
}

DefaultAudioHandler::DefaultAudioHandler()
    : m_playbackState("DefaultAudioHandler.playbackState", PlaybackState())
    , m_mediaItem("DefaultAudioHandler.mediaItem", std::nullopt)
{
}

void DefaultAudioHandler::init(AudioServiceBloc* bloc)
{
    m_bloc = bloc;
    PlaybackState next = m_playbackState.value();
    next.controls = controlsWhile(false);
    next.processingState = AudioProcessingState::idle;
    m_playbackState.add(std::move(next));
}

void DefaultAudioHandler::play()
{
    showPlaying(true);
}

void DefaultAudioHandler::pause()
{
    showPlaying(false);
}

// The middle control offers the opposite action: play() after init() publishes playing = true with
// previous, pause and next, and moves the state from idle to ready.
void DefaultAudioHandler::showPlaying(bool playing)
{
    PlaybackState next = m_playbackState.value();
    next.playing = playing;
    next.controls = controlsWhile(playing);
    next.processingState = AudioProcessingState::ready;
    m_playbackState.add(std::move(next));
}

// Only the processing state changes; the playing flag and the controls keep their last values.
void DefaultAudioHandler::stop()
{
    PlaybackState next = m_playbackState.value();
    next.processingState = AudioProcessingState::idle;
    m_playbackState.add(std::move(next));
}

void DefaultAudioHandler::skipToNext()
{
    // Null before init() and after the bloc is destroyed; the skip then does nothing.
    if (auto* bloc = static_cast<AudioServiceBloc*>(m_bloc.data())) {
        bloc->add(AudioServiceNext());
    }
}

void DefaultAudioHandler::skipToPrevious()
{
    if (auto* bloc = static_cast<AudioServiceBloc*>(m_bloc.data())) {
        bloc->add(AudioServicePrevious());
    }
}

void DefaultAudioHandler::updateMediaItem(const MediaItem& item)
{
    m_mediaItem.add(item);
    Logger()
        .at(this)
        .when(QStringLiteral("updateMediaItem"))
        .level(Level::debug)
        .log(QStringLiteral("I should update the MediaItem"));
}

} // namespace sonorell
