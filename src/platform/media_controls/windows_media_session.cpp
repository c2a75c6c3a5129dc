/*
 * Shows the program in the Windows system media controls by way of a MediaPlayer that is never
 * given anything to play. start() stores the commands and builds the controls; state and item are
 * then written to them, and button presses return through the Qt event loop to press(), which runs
 * the matching command. Each group of WinRT calls catches its own errors, so a failure ends in a
 * logged warning or, on destruction, in silence. m_controls stays null until the setup has
 * succeeded.
 */
#include "platform/media_controls/windows_media_session.h"

#ifdef Q_OS_WIN

#include "utils/logger/logger.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include <winrt/Windows.Foundation.h>
#include <winrt/Windows.Media.Playback.h>
#include <winrt/Windows.Media.h>
#include <winrt/Windows.Storage.Streams.h>

#pragma comment(lib, "windowsapp")

namespace sonorell {

namespace wm = winrt::Windows::Media;

// The WinRT objects of one published session, created and dropped together.
struct WindowsMediaSession::Controls {
    // Initialised with nullptr because default construction would create a system player at once.
    // It is kept for as long as the transport controls obtained from it are in use.
    wm::Playback::MediaPlayer player { nullptr };
    wm::SystemMediaTransportControls transport { nullptr };
    // Identifies the button handler when it is removed.
    winrt::event_token buttonToken;
};

namespace {

winrt::hstring toHString(const QString& text)
{
    return winrt::hstring(text.toStdWString());
}

} // namespace

WindowsMediaSession::WindowsMediaSession(QObject* parent)
    : QObject(parent)
{
}

WindowsMediaSession::~WindowsMediaSession()
{
    // Null when start() was never called or the setup failed; there is nothing to undo then.
    if (m_controls && m_controls->transport) {
        try {
            // Given a token, ButtonPressed removes the handler instead of adding one. This comes
            // first, so that no new presses are delivered while the controls are switched off.
            m_controls->transport.ButtonPressed(m_controls->buttonToken);
            m_controls->transport.IsEnabled(false);
        } catch (const winrt::hresult_error&) {
            // The controls are going away with the program.
        }
    }
}

QCoro::Task<void> WindowsMediaSession::start(MediaSessionCommands commands)
{
    // Replaced on each start, even when the controls exist already and publish() returns at once.
    m_commands = std::move(commands);
    return publish();
}

QCoro::Task<void> WindowsMediaSession::publish()
{
    if (m_controls) {
        co_return;
    }
    try {
        // Built in a local and moved into the member only at the end: if a step throws, the member
        // stays null, the show methods skip the controls and a later start can try again.
        auto controls = std::make_unique<Controls>();
        controls->player = wm::Playback::MediaPlayer();
        // Turns off the player's own handling of the media buttons, which would otherwise follow
        // its empty playback and compete with the states set here.
        controls->player.CommandManager().IsEnabled(false);
        controls->transport = controls->player.SystemMediaTransportControls();
        controls->transport.IsEnabled(true);
        // The handler may outlive the session, so it holds a guarded pointer and not this.
        const QPointer<WindowsMediaSession> self(this);
        // Raised on a thread of the system; the program acts on its own event loop.
        controls->buttonToken = controls->transport.ButtonPressed(
            [self](const wm::SystemMediaTransportControls&,
                const wm::SystemMediaTransportControlsButtonPressedEventArgs& args) {
                MediaAction action;
                switch (args.Button()) {
                case wm::SystemMediaTransportControlsButton::Play:
                    action = MediaAction::play;
                    break;
                case wm::SystemMediaTransportControlsButton::Pause:
                // Stop is treated as a pause, as in the MPRIS controls.
                case wm::SystemMediaTransportControlsButton::Stop:
                    action = MediaAction::pause;
                    break;
                case wm::SystemMediaTransportControlsButton::Next:
                    action = MediaAction::skipToNext;
                    break;
                case wm::SystemMediaTransportControlsButton::Previous:
                    action = MediaAction::skipToPrevious;
                    break;
                default:
                    // Buttons without a matching action, such as fast forward, are ignored.
                    return;
                }
                // Queued with the application object as context, so the lambda runs in that
                // object's thread. The session is checked there and not here, since it may be
                // destroyed while the call waits in the queue.
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [self, action] {
                        if (self) {
                            self->press(action);
                        }
                    },
                    Qt::QueuedConnection);
            });
        m_controls = std::move(controls);
        // Catches up with a state shown before the controls existed. It must follow the move
        // above, as showPlaybackState() writes nothing while m_controls is null.
        showPlaybackState(m_state);
    } catch (const winrt::hresult_error& error) {
        warnOnce(QStringLiteral("The media controls are not available: ")
            + QString::fromStdWString(std::wstring(error.message())));
    }
    co_return;
}

void WindowsMediaSession::showPlaybackState(const PlaybackState& state)
{
    // Stored even without controls: publish() shows it later, and press() checks buttons against
    // it.
    m_state = state;
    if (!m_controls) {
        return;
    }
    try {
        auto& transport = m_controls->transport;
        // Play and pause are enabled together, so the system can swap one for the other when the
        // status changes.
        transport.IsPlayEnabled(state.offersPlayPause());
        transport.IsPauseEnabled(state.offersPlayPause());
        transport.IsNextEnabled(state.offers(MediaAction::skipToNext));
        transport.IsPreviousEnabled(state.offers(MediaAction::skipToPrevious));
        if (state.playing) {
            transport.PlaybackStatus(wm::MediaPlaybackStatus::Playing);
        } else if (state.processingState == AudioProcessingState::idle) {
            // Reached only when not playing: idle means stopped, while a ready player shows as
            // paused.
            transport.PlaybackStatus(wm::MediaPlaybackStatus::Stopped);
        } else {
            transport.PlaybackStatus(wm::MediaPlaybackStatus::Paused);
        }
    } catch (const winrt::hresult_error& error) {
        warnOnce(QStringLiteral("The media controls refused the play state: ")
            + QString::fromStdWString(std::wstring(error.message())));
    }
}

void WindowsMediaSession::showMediaItem(const std::optional<MediaItem>& item)
{
    if (!m_controls) {
        return;
    }
    try {
        // The updater collects changes; the system shows them only after Update(), which is why
        // the clearing branch calls it too.
        auto updater = m_controls->transport.DisplayUpdater();
        if (!item.has_value()) {
            updater.ClearAll();
            updater.Update();
            return;
        }
        // The type comes first, because the music properties are available only once the updater
        // is set to music.
        updater.Type(wm::MediaPlaybackType::Music);
        updater.MusicProperties().Title(toHString(item->title));
        updater.MusicProperties().AlbumTitle(toHString(item->album));
        if (!item->artUri.isEmpty()) {
            // Only a reference to the address is made here; the picture is not loaded at this
            // point. An address that Uri cannot parse throws and ends in the warning below, before
            // Update() is reached.
            updater.Thumbnail(winrt::Windows::Storage::Streams::RandomAccessStreamReference::CreateFromUri(
                winrt::Windows::Foundation::Uri(toHString(item->artUri.toString(QUrl::FullyEncoded)))));
        }
        updater.Update();
    } catch (const winrt::hresult_error& error) {
        warnOnce(QStringLiteral("The media controls refused the media item: ")
            + QString::fromStdWString(std::wstring(error.message())));
    }
}

void WindowsMediaSession::press(MediaAction action)
{
    // Uses the state at the time the queued call runs, which may be newer than the one on screen
    // when the button was pressed.
    m_commands.run(action, m_state);
}

void WindowsMediaSession::warnOnce(const QString& text)
{
    if (m_warned) {
        return;
    }
    // Set for good by the first failure of any kind, so repeated state updates cannot fill the
    // log.
    m_warned = true;
    Logger().at(this).level(Level::warning).log(text);
}

} // namespace sonorell

#endif
