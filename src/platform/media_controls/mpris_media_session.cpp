/*
 * Publishes the program as an MPRIS player on the session bus and keeps desktop clients informed.
 * start() stores the commands, registers the object with its adaptors and then asks the bus for
 * the service name; only when the name is granted are changes announced. State and item are
 * remembered from the first call on, so clients that read the properties later get current values.
 * Button calls come back through request(), which checks them against the remembered state.
 */
#include "platform/media_controls/mpris_media_session.h"

#include "platform/media_controls/mpris_adaptors.h"
#include "utils/logger/logger.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QPointer>
#include <QStringList>

#include <qcoro/qcorodbus.h>

namespace sonorell {

namespace {

// Replies of the bus's RequestName.
constexpr uint kPrimaryOwner = 1;
// This connection holds the name already, which counts as success.
constexpr uint kAlreadyOwner = 4;
// RequestName flag: fail instead of waiting in the queue for the name.
constexpr uint kDoNotQueue = 4;

// Addresses the bus itself, which manages the service names, and not another program.
QDBusMessage busCall(const QString& method)
{
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"), method);
}

} // namespace

MprisMediaSession::MprisMediaSession(QDBusConnection connection, QObject* parent)
    : QObject(parent)
    , m_connection(std::move(connection))
{
    // Parented to the session; the bus reads their properties from it.
    new MprisRootAdaptor(this);
    // No pointer is kept: Qt finds the adaptors as children of the exported object.
    new MprisPlayerAdaptor(this);
}

MprisMediaSession::~MprisMediaSession()
{
    if (m_published) {
        // Not waited for: the bus releases the name in order before any later request of ours.
        QDBusMessage release = busCall(QStringLiteral("ReleaseName"));
        release << QString::fromLatin1(kServiceName);
        m_connection.send(release);
    }
    // Checked apart from m_published, since the object may be registered while the name was
    // refused or is still awaited.
    if (m_objectRegistered) {
        m_connection.unregisterObject(QString::fromLatin1(kObjectPath));
    }
}

QCoro::Task<void> MprisMediaSession::start(MediaSessionCommands commands)
{
    // Stored before publishing, because a button call may arrive as soon as the name is ours.
    // Starting again replaces the commands and leaves an existing registration alone.
    m_commands = std::move(commands);
    return publish();
}

QCoro::Task<void> MprisMediaSession::publish()
{
    if (!m_connection.isConnected()) {
        warnOnce(QStringLiteral("No session bus, the media controls stay hidden: ")
            + m_connection.lastError().message());
        co_return;
    }
    if (m_objectRegistered) {
        co_return;
    }
    // The object is registered before the name is requested, so a client that sees the name appear
    // finds the player behind it. ExportAdaptors exposes the adaptors only, not the session's own
    // members.
    if (!m_connection.registerObject(
            QString::fromLatin1(kObjectPath), this, QDBusConnection::ExportAdaptors)) {
        warnOnce(QStringLiteral("The media controls could not be registered on the session bus: ")
            + m_connection.lastError().message());
        co_return;
    }
    // Set before the wait below, so a second start during it does not register again.
    m_objectRegistered = true;
    QDBusMessage request = busCall(QStringLiteral("RequestName"));
    request << QString::fromLatin1(kServiceName) << kDoNotQueue;
    // The session may be destroyed while the reply is awaited; after that no member may be
    // touched.
    const QPointer<MprisMediaSession> self(this);
    const QDBusMessage reply = co_await m_connection.asyncCall(request);
    if (!self) {
        co_return;
    }
    // An error reply carries no number, so this becomes 0 or another value that is not trusted:
    // the reply type is checked as well.
    const uint result = reply.arguments().value(0).toUInt();
    if (reply.type() != QDBusMessage::ReplyMessage || (result != kPrimaryOwner && result != kAlreadyOwner)) {
        warnOnce(QStringLiteral("The session bus refused the name ") + QString::fromLatin1(kServiceName)
            + QStringLiteral(", the media controls stay hidden: ")
            + (reply.type() == QDBusMessage::ErrorMessage ? reply.errorMessage()
                                                          : QStringLiteral("the name is taken")));
        co_return;
    }
    m_published = true;
}

void MprisMediaSession::showPlaybackState(const PlaybackState& state)
{
    // The old answers are taken before m_state is replaced, so that only real differences are
    // sent.
    const QString status = playbackStatus();
    const bool couldPlay = m_state.offersPlayPause();
    const bool couldGoNext = m_state.offers(MediaAction::skipToNext);
    const bool couldGoPrevious = m_state.offers(MediaAction::skipToPrevious);
    m_state = state;
    QVariantMap changed;
    if (playbackStatus() != status) {
        changed.insert(QStringLiteral("PlaybackStatus"), playbackStatus());
    }
    if (m_state.offersPlayPause() != couldPlay) {
        // The flags are booleans, so a changed one is the opposite of its old value. If a Play
        // button appears where neither play nor pause was offered, couldPlay is false and both
        // properties are sent as true.
        changed.insert(QStringLiteral("CanPlay"), !couldPlay);
        changed.insert(QStringLiteral("CanPause"), !couldPlay);
    }
    if (m_state.offers(MediaAction::skipToNext) != couldGoNext) {
        changed.insert(QStringLiteral("CanGoNext"), !couldGoNext);
    }
    if (m_state.offers(MediaAction::skipToPrevious) != couldGoPrevious) {
        changed.insert(QStringLiteral("CanGoPrevious"), !couldGoPrevious);
    }
    announce(changed);
}

void MprisMediaSession::showMediaItem(const std::optional<MediaItem>& item)
{
    // Showing an equal item again sends nothing.
    if (item == m_item) {
        return;
    }
    m_item = item;
    announce({ { QStringLiteral("Metadata"), metadata() } });
}

QString MprisMediaSession::playbackStatus() const
{
    // Playing takes precedence over the processing state; idle matters only while nothing plays.
    if (m_state.playing) {
        return QStringLiteral("Playing");
    }
    return m_state.processingState == AudioProcessingState::idle ? QStringLiteral("Stopped")
                                                                 : QStringLiteral("Paused");
}

QVariantMap MprisMediaSession::metadata() const
{
    // No item: an empty map, which MPRIS allows for "no current track".
    if (!m_item.has_value()) {
        return {};
    }
    QVariantMap map;
    // Clients expect a track id of the D-Bus object path type, not a plain string.
    map.insert(
        QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(trackIdPath(m_item->id))));
    map.insert(QStringLiteral("xesam:title"), m_item->title);
    map.insert(QStringLiteral("xesam:album"), m_item->album);
    if (!m_item->artUri.isEmpty()) {
        map.insert(QStringLiteral("mpris:artUrl"), m_item->artUri.toString(QUrl::FullyEncoded));
    }
    return map;
}

void MprisMediaSession::request(MediaAction action)
{
    // Judged against the state shown last, so a late press of a button since removed has no
    // effect.
    m_commands.run(action, m_state);
}

QString MprisMediaSession::trackIdPath(const QString& id)
{
    // The namespace /org/mpris is reserved for MPRIS itself.
    QString path = QStringLiteral("/sonorell/track/");
    if (id.isEmpty()) {
        // An object path element may not be empty; "_" alone is no escape, so it stays unique.
        return path + QLatin1Char('_');
    }
    // Object path elements allow only ASCII letters, digits and the underscore, so the id is
    // escaped byte by byte.
    for (const char byte : id.toUtf8()) {
        const auto c = static_cast<unsigned char>(byte);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            path += QLatin1Char(static_cast<char>(c));
        } else {
            // Two hex digits, padded with zero: "a-1" ends as "a_2d1". The underscore is escaped
            // too, as "_5f", so different ids cannot meet in one path.
            path += QStringLiteral("_%1").arg(static_cast<uint>(c), 2, 16, QLatin1Char('0'));
        }
    }
    return path;
}

void MprisMediaSession::warnOnce(const QString& text)
{
    // One flag serves all causes: after the first warning, later ones of another kind are silent
    // too.
    if (m_warned) {
        return;
    }
    m_warned = true;
    Logger().at(this).level(Level::warning).log(text);
}

void MprisMediaSession::announce(const QVariantMap& changed)
{
    // Before the name is granted nobody is told, but the values are kept and clients read them
    // from the properties.
    if (!m_published || changed.isEmpty()) {
        return;
    }
    // Sent by hand, as Qt's adaptors do not emit PropertiesChanged for their properties.
    QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(kObjectPath),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"));
    // The last argument lists properties that changed without a value being sent; here the values
    // are always included, so it is empty.
    signal << QString::fromLatin1(kPlayerInterface) << changed << QStringList();
    m_connection.send(signal);
}

} // namespace sonorell
