/*
 * Ties one media handler to one media session in both directions: stream listeners push the
 * handler's values into the session, and command closures call the handler's methods. The
 * process-wide state owns the session but holds the handler weakly, so others must keep the
 * handler alive. A later init() with another handler keeps the session and connects it anew.
 */
#include "common/services/audio_service/audio_service.h"

#include "platform/media_controls/media_session_factory.h"
#include "utils/bloc/bloc_base.h"

#include <utility>

namespace sonorell {

namespace {

// The listeners hold the session as a raw pointer, so it must outlive both subscriptions; as later
// members, these are destroyed before it.
struct ServiceState {
    std::unique_ptr<IMediaSession> session;
    std::weak_ptr<DefaultAudioHandler> handler;
    BlocBase::Subscription playbackStateSubscription;
    BlocBase::Subscription mediaItemSubscription;
};

ServiceState& serviceState()
{
    static ServiceState state;
    return state;
}

// The session's buttons reach the handler only while it lives.
template <void (DefaultAudioHandler::*Method)()>
std::function<void()> command(const std::weak_ptr<DefaultAudioHandler>& handler)
{
    return [handler] {
        if (const auto target = handler.lock()) {
            ((*target).*Method)();
        }
    };
}

} // namespace

QCoro::Task<std::shared_ptr<DefaultAudioHandler>> AudioService::init(
    HandlerBuilder builder, SessionFactory sessionFactory)
{
    std::shared_ptr<DefaultAudioHandler> handler = builder();
    ServiceState& state = serviceState();
    // Compares identity. A handler that has died locks to null, so a new one differs from it and
    // gets connected.
    if (state.handler.lock() == handler) {
        co_return handler;
    }
    if (!state.session) {
        state.session = sessionFactory ? sessionFactory() : createPlatformMediaSession();
    }
    state.handler = handler;
    IMediaSession* session = state.session.get();
    state.playbackStateSubscription = handler->playbackState().listen(
        [session](const PlaybackState& next) { session->showPlaybackState(next); });
    state.mediaItemSubscription = handler->mediaItem().listen(
        [session](const std::optional<MediaItem>& next) { session->showMediaItem(next); });
    // Listeners get later values only, so the current ones are handed over here.
    session->showPlaybackState(handler->playbackState().value());
    session->showMediaItem(handler->mediaItem().value());
    // Weak, because a strong pointer inside the commands would let the session keep the handler
    // alive.
    const std::weak_ptr<DefaultAudioHandler> weak = handler;
    MediaSessionCommands commands { command<&DefaultAudioHandler::play>(weak),
        command<&DefaultAudioHandler::pause>(weak), command<&DefaultAudioHandler::skipToNext>(weak),
        command<&DefaultAudioHandler::skipToPrevious>(weak) };
    // Made outside the co_await: GCC 12 may destroy a temporary argument there twice.
    QCoro::Task<void> started = session->start(std::move(commands));
    co_await std::move(started);
    co_return handler;
}

IMediaSession* AudioService::session()
{
    return serviceState().session.get();
}

void AudioService::resetForTesting()
{
    // The subscriptions are cancelled before the session goes, as their listeners point at it.
    ServiceState& state = serviceState();
    state.playbackStateSubscription.cancel();
    state.mediaItemSubscription.cancel();
    state.handler.reset();
    state.session.reset();
}

} // namespace sonorell
