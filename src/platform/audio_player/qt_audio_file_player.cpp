/*
 * Turns QMediaPlayer's signals into the end of an awaited play() call. play() stores an Attempt
 * and waits on it; the signal handlers, a later play(), stop() or dispose() end it through
 * settle(). Playback states are published separately through m_states. A null m_player marks the
 * disposed object.
 */
#include "platform/audio_player/qt_audio_file_player.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>

#include <algorithm>

namespace sonorell {

namespace {

AudioFilePlayerState toState(QMediaPlayer::PlaybackState state)
{
    switch (state) {
    case QMediaPlayer::PlayingState:
        return AudioFilePlayerState::playing;
    case QMediaPlayer::PausedState:
        return AudioFilePlayerState::paused;
    case QMediaPlayer::StoppedState:
        break;
    }
    return AudioFilePlayerState::stopped;
}

} // namespace

QtAudioFilePlayer::QtAudioFilePlayer()
    : m_player(std::make_unique<QMediaPlayer>())
    , m_output(std::make_unique<QAudioOutput>())
{
    m_player->setAudioOutput(m_output.get());
    m_stateConnection = QObject::connect(m_player.get(), &QMediaPlayer::playbackStateChanged,
        [this](QMediaPlayer::PlaybackState state) { m_states.add(toState(state)); });
    // The playing state comes as soon as play() is asked for; the media status tells whether the
    // file could be opened.
    m_statusConnection = QObject::connect(
        m_player.get(), &QMediaPlayer::mediaStatusChanged, [this](QMediaPlayer::MediaStatus status) {
            // The end of the file also counts as success, so a wait still open then does not hang.
            if (status == QMediaPlayer::BufferedMedia || status == QMediaPlayer::EndOfMedia) {
                settle(std::nullopt);
            } else if (status == QMediaPlayer::InvalidMedia && m_attempt) {
                // The error handler may have settled the attempt already; whichever comes second
                // finds none.
                settle(m_player->errorString().isEmpty() ? QStringLiteral("Invalid media")
                                                         : m_player->errorString());
            }
        });
    m_errorConnection = QObject::connect(
        m_player.get(), &QMediaPlayer::errorOccurred, [this](QMediaPlayer::Error error, const QString& text) {
            if (error != QMediaPlayer::NoError) {
                settle(text.isEmpty() ? QStringLiteral("Media player error %1").arg(error) : text);
            }
        });
}

QtAudioFilePlayer::~QtAudioFilePlayer()
{
    dispose();
}

void QtAudioFilePlayer::requireUsable(const char* verb) const
{
    if (!m_player) {
        throw AudioFilePlayerException(QStringLiteral("Audio player disposed: ") + QString::fromLatin1(verb));
    }
}

void QtAudioFilePlayer::settle(std::optional<QString> error)
{
    // m_attempt is cleared before finish(), so whatever that resumes can start a new attempt
    // without it being lost here. With no attempt waiting, the call does nothing.
    if (const std::shared_ptr<Attempt> attempt = std::exchange(m_attempt, nullptr)) {
        attempt->error = std::move(error);
        attempt->done.finish();
    }
}

QCoro::Task<void> QtAudioFilePlayer::play(QString filePath, double volume)
{
    // Thrown inside the coroutine, this reaches the caller when it awaits the task.
    requireUsable("play");
    // The play this one replaces ends quietly.
    settle(std::nullopt);
    // No attempt is set yet, so signals raised while the old file stops cannot end the new one.
    m_player->stop();
    m_output->setVolume(static_cast<float>(std::clamp(volume, 0.0, 1.0)));
    // The local copy keeps this call's result readable after a later play() has replaced
    // m_attempt.
    const auto attempt = std::make_shared<Attempt>();
    m_attempt = attempt;
    m_player->setSource(QUrl::fromLocalFile(filePath));
    // An unreadable source may have failed inside setSource already.
    if (m_attempt == attempt) {
        m_player->play();
    }
    co_await attempt->done.wait();
    // Reads only the local attempt, as the player may have been disposed during the wait.
    if (attempt->error) {
        throw AudioFilePlayerException(*attempt->error);
    }
}

void QtAudioFilePlayer::stop()
{
    requireUsable("stop");
    settle(std::nullopt);
    m_player->stop();
}

void QtAudioFilePlayer::dispose()
{
    if (!m_player) {
        return;
    }
    // Disconnected first, so that stopping and deleting the player below calls no handler.
    QObject::disconnect(m_stateConnection);
    QObject::disconnect(m_errorConnection);
    QObject::disconnect(m_statusConnection);
    // A play() still waiting fails with this text instead of waiting forever.
    settle(QStringLiteral("Audio player disposed"));
    m_player->stop();
    // The player goes before the output it plays into.
    m_player.reset();
    m_output.reset();
}

double QtAudioFilePlayer::volume() const
{
    return m_output ? m_output->volume() : 0.0;
}

} // namespace sonorell
