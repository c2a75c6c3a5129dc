#include "common/blocs/audio_service/audio_service_bloc.h"

#include "common/exception_handling/base_exception.h"
#include "common/services/audio_service/audio_service.h"

namespace sonorell {

namespace {

void rethrowIfSet(const std::exception_ptr& error)
{
    if (error) {
        std::rethrow_exception(error);
    }
}

} // namespace

AudioServiceBloc::AudioServiceBloc(std::shared_ptr<IWakeLock> wakeLock, QObject* parent)
    : Bloc(kTypeName, AudioServiceUninitializedState(), parent)
    , m_wakeLock(std::move(wakeLock))
{
    on<AudioServiceInit>(&AudioServiceBloc::onInit);
    on<AudioServicePlay>(&AudioServiceBloc::onPlay);
    on<AudioServicePause>(&AudioServiceBloc::onPause);
    on<AudioServiceShutdown>(&AudioServiceBloc::onShutdown);
    on<AudioServicePlaybackStateUpdated>(&AudioServiceBloc::onPlaybackStateUpdated);
    on<AudioServicePrevious>(&AudioServiceBloc::onPrevious);
    on<AudioServiceNext>(&AudioServiceBloc::onNext);
    // The handler outlives the holder: it must stop feeding it the moment it closes.
    connect(this, &BlocBase::closed, this, [this] { m_playbackStateSubscription.cancel(); });
}

QCoro::Task<void> AudioServiceBloc::onInit(const AudioServiceInit& /*event*/, Emit& emit)
{
    Logger().logFunctionEntered(Level::debug);
    std::exception_ptr error;
    try {
        QCoro::Task<std::shared_ptr<DefaultAudioHandler>> initialised
            = AudioService::init([] { return DefaultAudioHandler::instance(); });
        std::shared_ptr<DefaultAudioHandler> handler = co_await emit.guard(std::move(initialised));
        if (m_handler) {
            throw SRException(QStringLiteral("The media handler is already set."));
        }
        m_handler = std::move(handler);
        m_handler->init(this);
        m_playbackStateSubscription = m_handler->playbackState().listen(
            [this](const PlaybackState& state) { add(AudioServicePlaybackStateUpdated(state.playing)); });
        emit(AudioServicePausedState());
    } catch (const BlocClosedException&) {
        throw;
    } catch (...) {
        error = std::current_exception();
    }
    const std::exception_ptr emitFailure = showError(emit, error);
    Logger().logFunctionLeaving(Level::debug);
    rethrowIfSet(emitFailure);
}

QCoro::Task<void> AudioServiceBloc::onPlay(const AudioServicePlay& /*event*/, Emit& emit)
{
    Logger().logFunctionEntered(Level::debug);
    std::exception_ptr error;
    try {
        requireHandler().play();
        co_await emit.guard(m_wakeLock->enable());
    } catch (const BlocClosedException&) {
        throw;
    } catch (...) {
        error = std::current_exception();
    }
    const std::exception_ptr emitFailure = showError(emit, error);
    Logger().logFunctionLeaving(Level::debug);
    rethrowIfSet(emitFailure);
}

QCoro::Task<void> AudioServiceBloc::onPause(const AudioServicePause& /*event*/, Emit& emit)
{
    Logger().logFunctionEntered(Level::debug);
    std::exception_ptr error;
    try {
        requireHandler().pause();
    } catch (...) {
        error = std::current_exception();
    }
    const std::exception_ptr emitFailure = showError(emit, error);
    Logger().logFunctionLeaving(Level::debug);
    rethrowIfSet(emitFailure);
    co_return;
}

QCoro::Task<void> AudioServiceBloc::onShutdown(const AudioServiceShutdown& /*event*/, Emit& emit)
{
    Logger().logFunctionEntered(Level::debug);
    std::exception_ptr error;
    try {
        m_playbackStateSubscription.cancel();
        requireHandler().stop();
        emit(AudioServiceUninitializedState());
    } catch (...) {
        error = std::current_exception();
    }
    const std::exception_ptr emitFailure = showError(emit, error);
    Logger().logFunctionLeaving(Level::debug);
    rethrowIfSet(emitFailure);
    co_return;
}

QCoro::Task<void> AudioServiceBloc::onPlaybackStateUpdated(
    const AudioServicePlaybackStateUpdated& event, Emit& emit)
{
    if (event.playing) {
        emit(AudioServicePlayingState());
    } else {
        emit(AudioServicePausedState());
    }
    co_return;
}

QCoro::Task<void> AudioServiceBloc::onPrevious(const AudioServicePrevious& /*event*/, Emit& emit)
{
    emit(AudioServicePreviousState());
    co_return;
}

QCoro::Task<void> AudioServiceBloc::onNext(const AudioServiceNext& /*event*/, Emit& emit)
{
    emit(AudioServiceNextState());
    co_return;
}

std::exception_ptr AudioServiceBloc::showError(Emit& emit, const std::exception_ptr& error)
{
    if (!error) {
        return nullptr;
    }
    try {
        emit(AudioServiceErrorState(error));
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

DefaultAudioHandler& AudioServiceBloc::requireHandler() const
{
    if (!m_handler) {
        throw SRException(QStringLiteral("The media handler is not set: AudioServiceInit has not run."));
    }
    return *m_handler;
}

} // namespace sonorell
