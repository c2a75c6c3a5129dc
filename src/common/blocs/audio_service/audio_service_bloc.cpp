/*
 * Turns events into calls on the media handler, and the handler's playing flag into states. Play
 * and pause events do not emit the playing or paused state themselves: the subscription made in
 * onInit() adds an event for each playback state the handler publishes, and
 * onPlaybackStateUpdated() emits the matching state. Work on the media handler runs through
 * intoErrorState(), which turns an exception into an error state. AudioServiceInit has to come
 * first, because requireHandler() throws until m_handler is set.
 */
#include "common/blocs/audio_service/audio_service_bloc.h"

#include "common/exception_handling/base_exception.h"
#include "common/services/audio_service/album_art.h"
#include "common/services/audio_service/audio_service.h"

namespace sonorell {

namespace {

// The title of the media controls while no music names the item.
const QString kDefaultTitle = QStringLiteral("Sonorell");

// Null means that the work succeeded or its error reached the error state, so the event handler
// returns normally.
void rethrowIfSet(const std::exception_ptr& error)
{
    if (error) {
        std::rethrow_exception(error);
    }
}

} // namespace

AudioServiceBloc::AudioServiceBloc(
    std::shared_ptr<IWakeLock> wakeLock, AudioService::SessionFactory sessionFactory, QObject* parent)
    : Bloc(kTypeName, AudioServiceUninitializedState(), parent)
    , m_wakeLock(std::move(wakeLock))
    , m_sessionFactory(std::move(sessionFactory))
{
    on<AudioServiceInit>(&AudioServiceBloc::onInit);
    on<AudioServicePlay>(&AudioServiceBloc::onPlay);
    on<AudioServicePause>(&AudioServiceBloc::onPause);
    on<AudioServiceShutdown>(&AudioServiceBloc::onShutdown);
    on<AudioServicePlaybackStateUpdated>(&AudioServiceBloc::onPlaybackStateUpdated);
    on<AudioServiceMvpInfoUpdated>(&AudioServiceBloc::onMvpInfoUpdated);
    on<AudioServicePrevious>(&AudioServiceBloc::onPrevious);
    on<AudioServiceNext>(&AudioServiceBloc::onNext);
    // The handler outlives the holder: it must stop feeding it the moment it closes.
    connect(this, &BlocBase::closed, this, [this] { m_playbackStateSubscription.cancel(); });
}

QCoro::Task<void> AudioServiceBloc::onInit(const AudioServiceInit& /*event*/, Emit& emit)
{
    Logger().logFunctionEntered(Level::debug);
    // Kept in a local because the lambda's captures must live until the awaited task has ended.
    const Work work = [this, &emit]() -> QCoro::Task<void> {
        QCoro::Task<std::shared_ptr<DefaultAudioHandler>> initialised
            = AudioService::init([] { return DefaultAudioHandler::instance(); }, m_sessionFactory);
        std::shared_ptr<DefaultAudioHandler> handler = co_await emit.guard(std::move(initialised));
        // Tested after the wait, so that a handler stored in the meantime is noticed too; the
        // throw leaves it and its subscription untouched.
        if (m_handler) {
            throw SRException(QStringLiteral("The media handler is already set."));
        }
        m_handler = std::move(handler);
        m_handler->init(this);
        // The callback outlives this run and so cannot use its emit; it adds an event instead.
        m_playbackStateSubscription = m_handler->playbackState().listen(
            [this](const PlaybackState& state) { add(AudioServicePlaybackStateUpdated(state.playing)); });
        emit(AudioServicePausedState());
    };
    const EmitFailure failure = co_await intoErrorState(emit, work);
    Logger().logFunctionLeaving(Level::debug);
    rethrowIfSet(failure.error);
}

QCoro::Task<void> AudioServiceBloc::onPlay(const AudioServicePlay& /*event*/, Emit& emit)
{
    Logger().logFunctionEntered(Level::debug);
    const Work work = [this, &emit]() -> QCoro::Task<void> {
        requireHandler().play();
        // Comes after play(), so a missing handler throws before the wake lock is enabled.
        co_await emit.guard(m_wakeLock->enable());
    };
    const EmitFailure failure = co_await intoErrorState(emit, work);
    Logger().logFunctionLeaving(Level::debug);
    rethrowIfSet(failure.error);
}

QCoro::Task<void> AudioServiceBloc::onPause(const AudioServicePause& /*event*/, Emit& emit)
{
    Logger().logFunctionEntered(Level::debug);
    const Work work = [this]() -> QCoro::Task<void> {
        requireHandler().pause();
        // Makes the lambda a coroutine; without it nothing would produce the Task that Work
        // returns.
        co_return;
    };
    const EmitFailure failure = co_await intoErrorState(emit, work);
    Logger().logFunctionLeaving(Level::debug);
    rethrowIfSet(failure.error);
}

QCoro::Task<void> AudioServiceBloc::onShutdown(const AudioServiceShutdown& /*event*/, Emit& emit)
{
    Logger().logFunctionEntered(Level::debug);
    const Work work = [this, &emit]() -> QCoro::Task<void> {
        // Cancelled before stop(), so that whatever the handler publishes while stopping cannot
        // add a playing or paused event behind the uninitialized state.
        m_playbackStateSubscription.cancel();
        requireHandler().stop();
        emit(AudioServiceUninitializedState());
        co_return;
    };
    const EmitFailure failure = co_await intoErrorState(emit, work);
    Logger().logFunctionLeaving(Level::debug);
    rethrowIfSet(failure.error);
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

QCoro::Task<void> AudioServiceBloc::onMvpInfoUpdated(const AudioServiceMvpInfoUpdated& event, Emit& emit)
{
    const Work work = [this, &event, &emit]() -> QCoro::Task<void> {
        // Without a handler this throws before any album art is prepared.
        const std::optional<MediaItem> current = requireHandler().mediaItem().value();
        const QUrl artUri = co_await emit.guard(prepareDefaultAlbumArt());
        MediaItem item;
        if (!current.has_value()) {
            // A new item is titled after the program, whatever music the event names.
            item = MediaItem { event.id, kDefaultTitle, event.situation, artUri, false };
        } else {
            item = *current;
            item.id = event.id;
            item.album = event.situation;
            item.artUri = artUri;
            // An event naming music thus gives "Sonorell" while the handler has no item, and the
            // music's name once it has one; an event without music brings "Sonorell" back.
            item.title = event.music ? event.music->alias().aliasModel().name() : kDefaultTitle;
        }
        requireHandler().updateMediaItem(item);
    };
    const EmitFailure failure = co_await intoErrorState(emit, work);
    rethrowIfSet(failure.error);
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

// The result is empty both when the work succeeds and when its error was emitted as a state. It
// carries an error just when that emit throws, so the caller can log its exit line before raising
// it.
QCoro::Task<AudioServiceBloc::EmitFailure> AudioServiceBloc::intoErrorState(Emit& emit, const Work& work)
{
    std::exception_ptr error;
    try {
        co_await work();
    } catch (const BlocClosedException&) {
        // Closing does not become an error state: the exception passes straight through the
        // calling event handler, which then skips its exit line.
        throw;
    } catch (...) {
        error = std::current_exception();
    }
    EmitFailure failure;
    if (error) {
        try {
            emit(AudioServiceErrorState(error));
        } catch (...) {
            failure.error = std::current_exception();
        }
    }
    co_return failure;
}

// Turns a missing handler into an SRException, which intoErrorState() can show, instead of a null
// dereference.
DefaultAudioHandler& AudioServiceBloc::requireHandler() const
{
    if (!m_handler) {
        throw SRException(QStringLiteral("The media handler is not set: AudioServiceInit has not run."));
    }
    return *m_handler;
}

} // namespace sonorell
