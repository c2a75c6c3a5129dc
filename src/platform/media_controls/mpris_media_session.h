#pragma once

#include "platform/media_controls/i_media_session.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <memory>

namespace sonorell {

// The media controls of Linux desktops: an MPRIS 2 player on the session bus. Without a session
// bus, or when the bus refuses the name, it logs one warning and shows nothing.
class MprisMediaSession : public QObject, public IMediaSession {
    Q_OBJECT

public:
    static constexpr const char* kTypeName = "MprisMediaSession";
    static constexpr const char* kServiceName = "org.mpris.MediaPlayer2.sonorell";
    static constexpr const char* kObjectPath = "/org/mpris/MediaPlayer2";
    static constexpr const char* kRootInterface = "org.mpris.MediaPlayer2";
    static constexpr const char* kPlayerInterface = "org.mpris.MediaPlayer2.Player";

    explicit MprisMediaSession(
        QDBusConnection connection = QDBusConnection::sessionBus(), QObject* parent = nullptr);
    ~MprisMediaSession() override;

    QCoro::Task<void> start(MediaSessionCommands commands) override;
    void showPlaybackState(const PlaybackState& state) override;
    void showMediaItem(const std::optional<MediaItem>& item) override;

    // True once the bus has given the session its name.
    bool isPublished() const { return m_published; }

    // Read by the bus interfaces.
    const PlaybackState& playbackState() const { return m_state; }
    QString playbackStatus() const;
    QVariantMap metadata() const;
    // A command the current controls do not offer has no effect, as MPRIS asks.
    void request(MediaAction action);

    // The track id of an item: an object path whose last element is the item's id, every
    // character outside [A-Za-z0-9] written as "_" and its UTF-8 bytes in hex.
    static QString trackIdPath(const QString& id);

private:
    QCoro::Task<void> publish();
    void warnOnce(const QString& text);
    void announce(const QVariantMap& changed);

    QDBusConnection m_connection;
    MediaSessionCommands m_commands;
    PlaybackState m_state;
    std::optional<MediaItem> m_item;
    bool m_objectRegistered = false;
    bool m_published = false;
    bool m_warned = false;
};

} // namespace sonorell
