#pragma once

#include "common/blocs/audio_service/audio_service_event.h"
#include "common/blocs/audio_service/audio_service_state.h"
#include "common/services/audio_service/audio_service.h"
#include "common/services/audio_service/default_audio_handler.h"
#include "platform/i_wake_lock.h"
#include "utils/bloc/bloc.h"

#include <exception>
#include <functional>
#include <memory>
#include <variant>

namespace sonorell {

using AudioServiceEvents
    = std::variant<AudioServiceInit, AudioServicePlay, AudioServicePause, AudioServiceShutdown,
        AudioServicePlaybackStateUpdated, AudioServiceMvpInfoUpdated, AudioServicePrevious, AudioServiceNext>;

// The connection to the operating system's media controls, and the one switch between playing
// and paused: the play button asks the media handler to play, and the soundboard follows the
// playing and paused states that the handler's play state leads to here.
class AudioServiceBloc : public Bloc<AudioServiceEvents, AudioServiceStates> {
public:
    static constexpr const char* kTypeName = "AudioServiceBloc";

    // The media session comes from `sessionFactory`, or the platform's when it is empty.
    explicit AudioServiceBloc(std::shared_ptr<IWakeLock> wakeLock,
        AudioService::SessionFactory sessionFactory = {}, QObject* parent = nullptr);

    // The display wake lock it was given, which the soundboard asks at each state change.
    const std::shared_ptr<IWakeLock>& wakeLock() const { return m_wakeLock; }
    // The handler that init stored, or none before it.
    const std::shared_ptr<DefaultAudioHandler>& handler() const { return m_handler; }

private:
    QCoro::Task<void> onInit(const AudioServiceInit& event, Emit& emit);
    QCoro::Task<void> onPlay(const AudioServicePlay& event, Emit& emit);
    QCoro::Task<void> onPause(const AudioServicePause& event, Emit& emit);
    QCoro::Task<void> onShutdown(const AudioServiceShutdown& event, Emit& emit);
    QCoro::Task<void> onPlaybackStateUpdated(const AudioServicePlaybackStateUpdated& event, Emit& emit);
    QCoro::Task<void> onMvpInfoUpdated(const AudioServiceMvpInfoUpdated& event, Emit& emit);
    QCoro::Task<void> onPrevious(const AudioServicePrevious& event, Emit& emit);
    QCoro::Task<void> onNext(const AudioServiceNext& event, Emit& emit);

    // A handler's work; a named object, since GCC 12 may destroy a temporary argument of a
    // co_await expression twice.
    using Work = std::function<QCoro::Task<void>()>;
    // An error of emitting the error state, which the handler raises after its exit line.
    struct EmitFailure {
        std::exception_ptr error;
    };

    // Runs `work`; an error ends in the error state.
    static QCoro::Task<EmitFailure> intoErrorState(Emit& emit, const Work& work);
    DefaultAudioHandler& requireHandler() const;

    std::shared_ptr<IWakeLock> m_wakeLock;
    AudioService::SessionFactory m_sessionFactory;
    std::shared_ptr<DefaultAudioHandler> m_handler;
    Subscription m_playbackStateSubscription;
};

} // namespace sonorell
