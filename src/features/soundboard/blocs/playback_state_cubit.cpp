/*
 * Mirrors the state of one replaceable playback into the cubit's own state. Construction and
 * setPlayback both go through follow, which swaps the subscription, and every state taken from a
 * playback passes through take, which logs and emits it.
 */
#include "features/soundboard/blocs/playback_state_cubit.h"

#include "engine_binding/playback/kesa_playback.h"
#include "utils/logger/logger.h"

namespace sonorell {

PlaybackStateCubit::PlaybackStateCubit(std::shared_ptr<KesaPlayback> playback, QObject* parent)
    : Cubit<KesaPlaybackState>(kTypeName, KesaPlaybackState::stopped, parent)
{
    follow(std::move(playback));
}

void PlaybackStateCubit::setPlayback(std::shared_ptr<KesaPlayback> playback)
{
    follow(std::move(playback));
}

void PlaybackStateCubit::close()
{
    m_subscription.cancel();
    m_playback.reset();
    Cubit<KesaPlaybackState>::close();
}

void PlaybackStateCubit::follow(std::shared_ptr<KesaPlayback> playback)
{
    // Cancelled before the swap, so the former playback can no longer publish its states here.
    m_subscription.cancel();
    m_playback = std::move(playback);
    if (isClosed()) {
        return;
    }
    if (!m_playback) {
        emit(KesaPlaybackState::stopped);
        return;
    }
    const qint64 handle = m_playback->handle();
    m_subscription = m_playback->stateChanges().listen(
        [this, handle](const KesaPlaybackState& state) { take(handle, state); });
    // Publishes the present state as well, since the listener is there for changes.
    take(handle, m_playback->state());
}

void PlaybackStateCubit::take(qint64 handle, KesaPlaybackState state)
{
    Logger().at(this).level(Level::debug).log(QString::number(handle) + QLatin1Char(' ') + toString(state));
    emit(state);
}

} // namespace sonorell
