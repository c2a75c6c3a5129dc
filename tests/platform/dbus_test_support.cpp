/*
 * Lets one test process play several programs on the session bus: a fake screen saver service and
 * a media client each talk through a named connection of their own. Calls go out asynchronously
 * while the event loop runs, so an object living in the same thread can answer before the caller
 * goes on. The service and the client give up their connection names when destroyed, so a later
 * test can build them again under the same names.
 */
#include "platform/dbus_test_support.h"

#include "common/utils/task_utils.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusVariant>

#include <qcoro/qcorodbus.h>

namespace sonorell::tests {

namespace {

constexpr const char* kMprisService = "org.mpris.MediaPlayer2.sonorell";
constexpr const char* kMprisPath = "/org/mpris/MediaPlayer2";

// Both parameters are taken by value: the coroutine keeps its own copies, so nothing dangles while
// it is suspended.
QCoro::Task<QDBusMessage> callAsync(QDBusConnection connection, QDBusMessage call)
{
    co_return co_await connection.asyncCall(call);
}

QVariant unwrap(const QVariant& value)
{
    // Properties.Get returns its value inside a D-Bus variant; the recursion also peels variants
    // nested in one another.
    if (value.canConvert<QDBusVariant>()) {
        return unwrap(value.value<QDBusVariant>().variant());
    }
    // A map such as Metadata arrives still marshalled. Each QDBusArgument is read as a
    // string-keyed map, so only properties of that shape can be compared through here.
    if (value.userType() == qMetaTypeId<QDBusArgument>()) {
        return qdbus_cast<QVariantMap>(value.value<QDBusArgument>());
    }
    return value;
}

} // namespace

QDBusMessage callAndWait(const QDBusConnection& connection, const QDBusMessage& call)
{
    return waitForTask(callAsync(connection, call));
}

QDBusConnection otherConnection(const QString& name)
{
    return QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
}

QDBusConnection noBus()
{
    // No socket exists at this path, so the returned connection reports itself as not connected.
    return QDBusConnection::connectToBus(
        QStringLiteral("unix:path=/nonexistent/sonorell-bus"), QStringLiteral("sonorell-no-bus"));
}

ScreenSaverService::ScreenSaverService()
    : m_connection(otherConnection(QStringLiteral("screen-saver-service")))
{
    // The object comes before the name: whoever sees the service appear can call it at once.
    m_connection.registerObject(
        QStringLiteral("/org/freedesktop/ScreenSaver"), this, QDBusConnection::ExportAllSlots);
    m_connection.registerService(QStringLiteral("org.freedesktop.ScreenSaver"));
}

ScreenSaverService::~ScreenSaverService()
{
    // The name goes first, so no new caller finds a service whose object has gone.
    m_connection.unregisterService(QStringLiteral("org.freedesktop.ScreenSaver"));
    m_connection.unregisterObject(QStringLiteral("/org/freedesktop/ScreenSaver"));
    // This only drops the name; the connection itself closes once the last QDBusConnection copy,
    // such as m_connection, is gone.
    QDBusConnection::disconnectFromBus(QStringLiteral("screen-saver-service"));
}

uint ScreenSaverService::Inhibit(const QString& applicationName, const QString& reason)
{
    inhibits << applicationName + QStringLiteral(": ") + reason;
    // Counted after the append, so the first cookie is 41 and the second 42. Tests rely on these
    // numbers.
    return 40 + static_cast<uint>(inhibits.size());
}

void ScreenSaverService::UnInhibit(uint cookie)
{
    unInhibits << cookie;
}

MprisClient::MprisClient()
    : m_connection(otherConnection(QStringLiteral("mpris-client")))
{
    // The slot is looked up by its signature text at run time, so this list of types must match
    // the declaration.
    m_connection.connect(QString::fromLatin1(kMprisService), QString::fromLatin1(kMprisPath),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"), this,
        SLOT(onPropertiesChanged(QString, QVariantMap, QStringList)));
}

MprisClient::~MprisClient()
{
    QDBusConnection::disconnectFromBus(QStringLiteral("mpris-client"));
}

QVariant MprisClient::property(const QString& interface, const QString& name) const
{
    QDBusMessage get
        = QDBusMessage::createMethodCall(QString::fromLatin1(kMprisService), QString::fromLatin1(kMprisPath),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << interface << name;
    const QDBusMessage reply = callAndWait(m_connection, get);
    // An error reply becomes an invalid QVariant, which converts to an empty string, false or an
    // empty map.
    if (reply.type() != QDBusMessage::ReplyMessage) {
        return {};
    }
    return unwrap(reply.arguments().value(0));
}

QVariant MprisClient::playerProperty(const QString& name) const
{
    return property(QStringLiteral("org.mpris.MediaPlayer2.Player"), name);
}

QVariantMap MprisClient::metadata() const
{
    return playerProperty(QStringLiteral("Metadata")).toMap();
}

QDBusMessage MprisClient::callPlayer(const QString& method) const
{
    return callAndWait(m_connection,
        QDBusMessage::createMethodCall(QString::fromLatin1(kMprisService), QString::fromLatin1(kMprisPath),
            QStringLiteral("org.mpris.MediaPlayer2.Player"), method));
}

bool MprisClient::serviceIsPublished() const
{
    // Blocking is fine here, as the bus daemon answers and not an object of this process.
    return m_connection.interface()->isServiceRegistered(QString::fromLatin1(kMprisService)).value();
}

void MprisClient::onPropertiesChanged(
    const QString& interface, const QVariantMap& changed, const QStringList& /*invalidated*/)
{
    if (interface == QLatin1String("org.mpris.MediaPlayer2.Player")) {
        QVariantMap plain;
        for (auto it = changed.cbegin(); it != changed.cend(); ++it) {
            // Without unwrapping, a nested map would stay marshalled and could not be compared
            // with a plain one.
            plain.insert(it.key(), unwrap(it.value()));
        }
        changes << plain;
    }
}

} // namespace sonorell::tests
