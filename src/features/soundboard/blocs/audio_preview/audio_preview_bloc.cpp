/*
 * Plays a single audio preview and mirrors the player's status in the bloc state. A play event
 * stores the location and title, works out the volume, then tries the location with one supported
 * extension after another until a file exists. Whether something is playing is not set by the play
 * and stop handlers: the player reports it, the listener turns the report into an event, and that
 * event's handler emits it. Once m_closed is set, the listener adds no more events and the
 * handlers leave the player alone.
 */
#include "features/soundboard/blocs/audio_preview/audio_preview_bloc.h"

#include "common/data_providers/file_manager/i_file_manager.h"
#include "common/exception_handling/base_exception.h"
#include "common/utils/util.h"
#include "features/soundboard/utils/volume_factors.h"
#include "platform/audio_player/qt_audio_file_player.h"
#include "utils/logger/logger.h"

#include <algorithm>
#include <array>

namespace sonorell {

namespace {

// The order is the search order: where both an mp3 and a flac exist, the mp3 is played.
constexpr std::array kSupportTypes { AudioPlaySupportType::mp3, AudioPlaySupportType::wav,
    AudioPlaySupportType::ogg, AudioPlaySupportType::aac, AudioPlaySupportType::opus,
    AudioPlaySupportType::flac };

} // namespace

AudioPreviewState::AudioPreviewState(QString url, QString title, bool isPlaying)
    : url(std::move(url))
    , title(std::move(title))
    , isPlaying(isPlaying)
{
}

// An argument left as nullopt keeps the current value.
AudioPreviewState AudioPreviewState::copyWith(
    std::optional<QString> newUrl, std::optional<QString> newTitle, std::optional<bool> newIsPlaying) const
{
    return AudioPreviewState(
        newUrl.value_or(url), newTitle.value_or(title), newIsPlaying.value_or(isPlaying));
}

QString AudioPreviewState::toString() const
{
    return QStringLiteral("AudioPreviewState url:") + url + QStringLiteral(", title:") + title
        + QStringLiteral(", isPlaying:") + (isPlaying ? QStringLiteral("true") : QStringLiteral("false"));
}

// An empty factory falls back to the Qt player; passing one lets the caller supply another player.
AudioPreviewBloc::AudioPreviewBloc(AudioPreviewState initial, std::shared_ptr<IAssetFileManager> files,
    AudioPreviewKind kind, const StateHolder<VolumeControlsState>& volumeControls,
    PlayerFactory playerFactory)
    : Bloc(kTypeName, std::move(initial))
    , m_files(std::move(files))
    , m_kind(kind)
    , m_volumeControls(volumeControls)
    , m_player(playerFactory ? playerFactory() : std::make_unique<QtAudioFilePlayer>())
{
    on<AudioPreviewPlayed>(&AudioPreviewBloc::onPlayed);
    on<AudioPreviewStopped>(&AudioPreviewBloc::onStopped);
    on<AudioPreviewPlayerStateChanged>(&AudioPreviewBloc::onPlayerStateChanged);
    m_playerSubscription = m_player->states().listen([this](AudioFilePlayerState playerState) {
        const bool playing = playerState == AudioFilePlayerState::playing;
        // Reports that match the current state are dropped, so a repeated "playing" adds no event.
        // The state itself is changed only in a handler, through its emitter.
        if (!m_closed && playing != state().isPlaying) {
            add(AudioPreviewPlayerStateChanged(playing));
        }
    });
}

AudioPreviewBloc::~AudioPreviewBloc()
{
    // An owner may have called close() already; the flag keeps the player from being disposed a
    // second time.
    if (!m_closed) {
        close();
    }
}

// The order matters. The flag and the cancelled subscription come first, so the status change
// caused by stopping no longer becomes an event; the player is stopped before it is disposed, and
// the base class closes last.
void AudioPreviewBloc::close()
{
    m_closed = true;
    m_playerSubscription.cancel();
    stopIgnoringErrors();
    m_player->dispose();
    Bloc::close();
}

QString AudioPreviewBloc::extension(AudioPlaySupportType type)
{
    switch (type) {
    case AudioPlaySupportType::mp3:
        return QStringLiteral("mp3");
    case AudioPlaySupportType::wav:
        return QStringLiteral("wav");
    case AudioPlaySupportType::ogg:
        return QStringLiteral("ogg");
    case AudioPlaySupportType::aac:
        return QStringLiteral("aac");
    case AudioPlaySupportType::opus:
        return QStringLiteral("opus");
    case AudioPlaySupportType::flac:
        return QStringLiteral("flac");
    }
    return {};
}

// Swaps the extension, or appends one where there is none. "sounds/rain.wav" with ogg gives
// "sounds/rain.ogg". In "v1.2/rain" the name starts at 5 and the last dot is at 2, so the dot
// belongs to the folder and mp3 gives "v1.2/rain.mp3". Without a slash, lastIndexOf returns -1 and
// the name starts at 0.
QString AudioPreviewBloc::fileLocation(const QString& location, AudioPlaySupportType type)
{
    // Only a dot in the last path element starts an extension; a leading one names a hidden file.
    const qsizetype nameStart = location.lastIndexOf(QLatin1Char('/')) + 1;
    const qsizetype dot = location.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > nameStart ? location.left(dot) : location;
    return stem + QLatin1Char('.') + extension(type);
}

// The main volume applies to every preview, the sound volume only to the sound kind. onPlayed()
// reads the product once per play event.
double AudioPreviewBloc::factor() const
{
    const VolumeControlsState& volumes = m_volumeControls.state();
    double result = mainVolumeFactor(volumes.mainVolume);
    if (m_kind == AudioPreviewKind::sound) {
        result *= soundVolumeFactor(volumes.soundVolume);
    }
    return result;
}

QCoro::Task<void> AudioPreviewBloc::onPlayed(const AudioPreviewPlayed& event, Emit& emit)
{
    // Location and title are shown before the search begins; isPlaying keeps its old value until
    // the player reports a change.
    emit(state().copyWith(event.location, event.title));
    // An event volume of 0.5 with a factor of 0.8 gives 0.4; 1.5 with 0.8 would be 1.2 and is cut
    // to 1.0.
    const double volume = std::clamp(event.volume * factor(), 0.0, 1.0);
    bool failed = false;
    try {
        co_await playFirstFound(event.location, volume, emit);
    } catch (const BlocClosedException&) {
        // A closed bloc is not a playback error, so this passes on without a log entry or a stop.
        throw;
    } catch (...) {
        failed = true;
        Logger().error(LogModule::sound,
            QStringLiteral("[F:") + Util::currentStackText()
                + QStringLiteral("] _handleAudioPreviewPlayed error: ")
                + errorText(std::current_exception()));
    }
    // After close() the player is already stopped and disposed, so it is touched only while the
    // bloc is open.
    if (failed && !m_closed) {
        stopIgnoringErrors();
    }
}

// The extension in the location does not decide the format: "rain.wav" is tried as "rain.mp3"
// first. If no candidate exists, it returns without playing and without an error.
QCoro::Task<void> AudioPreviewBloc::playFirstFound(const QString& location, double volume, Emit& emit)
{
    for (const AudioPlaySupportType type : kSupportTypes) {
        const QString candidate = fileLocation(location, type);
        // The file manager refuses a candidate that leaves the content folder.
        const bool exists = co_await emit.guard(m_files->existsFile(candidate));
        if (!exists) {
            continue;
        }
        const QString path = co_await emit.guard(m_files->getFile(candidate));
        co_await emit.guard(m_player->play(path, volume));
        co_return;
    }
}

QCoro::Task<void> AudioPreviewBloc::onStopped(const AudioPreviewStopped& /*event*/, Emit& /*emit*/)
{
    if (!m_closed) {
        m_player->stop();
    }
    co_return;
}

QCoro::Task<void> AudioPreviewBloc::onPlayerStateChanged(
    const AudioPreviewPlayerStateChanged& event, Emit& emit)
{
    // Url and title stay, so the state still names the last preview after it has stopped.
    emit(state().copyWith(std::nullopt, std::nullopt, event.playing));
    co_return;
}

// Swallowing the exception lets close() go on to dispose the player and close the base class even
// when stopping fails.
void AudioPreviewBloc::stopIgnoringErrors()
{
    try {
        m_player->stop();
    } catch (...) {
        // The preview ends either way.
    }
}

} // namespace sonorell
