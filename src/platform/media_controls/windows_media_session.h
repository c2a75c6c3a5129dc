#pragma once

#include <QtGlobal>

#ifdef Q_OS_WIN

#include "platform/media_controls/i_media_session.h"

#include <QObject>

#include <memory>

namespace sonorell {

// The media controls of Windows: the system media transport controls of a media player object
// whose own command handling is switched off, so that the buttons reach the program alone.
class WindowsMediaSession : public QObject, public IMediaSession {
    Q_OBJECT

public:
    static constexpr const char* kTypeName = "WindowsMediaSession";

    explicit WindowsMediaSession(QObject* parent = nullptr);
    ~WindowsMediaSession() override;

    QCoro::Task<void> start(MediaSessionCommands commands) override;
    void showPlaybackState(const PlaybackState& state) override;
    void showMediaItem(const std::optional<MediaItem>& item) override;

private:
    QCoro::Task<void> publish();
    struct Controls;

    void press(MediaAction action);
    void warnOnce(const QString& text);

    std::unique_ptr<Controls> m_controls;
    MediaSessionCommands m_commands;
    PlaybackState m_state;
    bool m_warned = false;
};

} // namespace sonorell

#endif
