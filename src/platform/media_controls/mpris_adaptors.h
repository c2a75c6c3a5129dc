/*
 * Declares the two D-Bus interfaces that an MPRIS player exposes, as Qt adaptors attached to the
 * media session. Qt exports their properties and public slots under the names written here, so
 * renaming one changes what desktop clients see. What the soundboard does not support is still
 * declared, with a constant answer or an empty slot, and the rest is forwarded to the session.
 */
#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QStringList>
#include <QVariantMap>

namespace sonorell {

// A forward declaration is enough, as only pointers to the session are used here.
class MprisMediaSession;

// The interface "org.mpris.MediaPlayer2": who the player is. It cannot be raised or quit
// from outside.
class MprisRootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ canQuit)
    Q_PROPERTY(bool CanRaise READ canRaise)
    Q_PROPERTY(bool HasTrackList READ hasTrackList)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QStringList SupportedUriSchemes READ supportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ supportedMimeTypes)

public:
    explicit MprisRootAdaptor(MprisMediaSession* session);

    // Goes with the empty Quit and Raise slots: clients are told beforehand that these calls do
    // nothing.
    bool canQuit() const { return false; }
    bool canRaise() const { return false; }
    bool hasTrackList() const { return false; }
    QString identity() const { return QStringLiteral("Sonorell"); }
    QStringList supportedUriSchemes() const { return {}; }
    QStringList supportedMimeTypes() const { return {}; }

public Q_SLOTS:
    // Part of the interface, so a client that calls it regardless gets a normal reply instead of
    // an unknown-method error.
    void Raise() { }
    void Quit() { }
};

// The interface "org.mpris.MediaPlayer2.Player": the play state, the current item and the
// transport buttons. The soundboard has no position, so nothing can be sought.
class MprisPlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(double Rate READ rate)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Volume READ volume)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(double MinimumRate READ rate)
    Q_PROPERTY(double MaximumRate READ rate)
    Q_PROPERTY(bool CanGoNext READ canGoNext)
    Q_PROPERTY(bool CanGoPrevious READ canGoPrevious)
    Q_PROPERTY(bool CanPlay READ canPlay)
    Q_PROPERTY(bool CanPause READ canPause)
    Q_PROPERTY(bool CanSeek READ canSeek)
    Q_PROPERTY(bool CanControl READ canControl)

public:
    explicit MprisPlayerAdaptor(MprisMediaSession* session);

    QString playbackStatus() const;
    // Also serves MinimumRate and MaximumRate; equal bounds of 1.0 tell clients that the speed is
    // fixed.
    double rate() const { return 1.0; }
    QVariantMap metadata() const;
    double volume() const { return 1.0; }
    qlonglong position() const { return 0; }
    bool canGoNext() const;
    bool canGoPrevious() const;
    bool canPlay() const;
    bool canPause() const;
    bool canSeek() const { return false; }
    // MPRIS clients take false here to mean that none of the transport buttons work, whatever the
    // other Can properties say.
    bool canControl() const { return true; }

public Q_SLOTS:
    // The capital letter is deliberate: the slot name is the D-Bus method name.
    void Play();
    void Pause();
    void PlayPause();
    void Stop();
    void Next();
    void Previous();
    // Does nothing, in line with canSeek() being false.
    void Seek(qlonglong /*offset*/) { }
    void SetPosition(const QDBusObjectPath& /*trackId*/, qlonglong /*position*/) { }
    void OpenUri(const QString& /*uri*/) { }

Q_SIGNALS:
    void Seeked(qlonglong position);

private:
    // Not owned; the session is this adaptor's parent and deletes it.
    MprisMediaSession* m_session;
};

} // namespace sonorell
