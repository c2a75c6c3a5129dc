#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace sonorell::tests {

// Sends a call and runs the event loop until its reply is there. A client on a connection of
// its own may call services of this process that way; a blocking call would wait for itself.
QDBusMessage callAndWait(const QDBusConnection& connection, const QDBusMessage& call);

// A second connection to the session bus, as another program would have.
QDBusConnection otherConnection(const QString& name);

// A connection that never reached a bus, as on a machine without a desktop session.
QDBusConnection noBus();

// The freedesktop screen saver service of a desktop, recording the inhibits it is asked for.
class ScreenSaverService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    // Publishes the service on a connection of its own.
    ScreenSaverService();
    ~ScreenSaverService() override;

    QStringList inhibits;
    QList<uint> unInhibits;

public Q_SLOTS:
    uint Inhibit(const QString& applicationName, const QString& reason);
    void UnInhibit(uint cookie);

private:
    QDBusConnection m_connection;
};

// A desktop's view of the MPRIS player, from a connection of its own.
class MprisClient : public QObject {
    Q_OBJECT

public:
    MprisClient();
    ~MprisClient() override;

    QVariant property(const QString& interface, const QString& name) const;
    QVariant playerProperty(const QString& name) const;
    QVariantMap metadata() const;
    // Calls a method of the player interface and waits for its reply.
    QDBusMessage callPlayer(const QString& method) const;
    bool serviceIsPublished() const;

    // The changed-property maps of every PropertiesChanged signal, in order.
    QList<QVariantMap> changes;

private Q_SLOTS:
    void onPropertiesChanged(
        const QString& interface, const QVariantMap& changed, const QStringList& invalidated);

private:
    QDBusConnection m_connection;
};

} // namespace sonorell::tests
