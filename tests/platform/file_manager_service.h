/*
 * Stands in for the desktop's file manager on the session bus while an object of it lives, and
 * keeps the URIs of each request for the test to read.
 */
#pragma once

#include "platform/dbus_test_support.h"

#include <QDBusConnection>
#include <QObject>
#include <QStringList>

namespace sonorell::tests {

// The freedesktop file manager of a desktop, recording the items it is asked to show.
class FileManagerService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    FileManagerService()
        : m_connection(otherConnection(QStringLiteral("file-manager-service")))
    {
        // Object before name, so that a caller who finds the name also finds ShowItems.
        m_connection.registerObject(
            QStringLiteral("/org/freedesktop/FileManager1"), this, QDBusConnection::ExportAllSlots);
        m_connection.registerService(QStringLiteral("org.freedesktop.FileManager1"));
    }
    ~FileManagerService() override
    {
        m_connection.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
        m_connection.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
        QDBusConnection::disconnectFromBus(QStringLiteral("file-manager-service"));
    }

    // One entry for each call, so a test can tell two calls from one call with two files.
    QList<QStringList> shown;

public Q_SLOTS:
    void ShowItems(const QStringList& uris, const QString& /*startupId*/) { shown << uris; }

private:
    QDBusConnection m_connection;
};

} // namespace sonorell::tests
