#pragma once

#include "platform/device_info/i_device_info_reader.h"

#include <QStringList>

#include <functional>

namespace sonorell {

// Device facts of a Linux machine. The device id is the machine id (systemd's, or D-Bus's on
// older systems) in the braced GUID form Windows gives, so that the same id rule serves both.
class LinuxDeviceInfoReader : public IDeviceInfoReader {
public:
    struct Sources {
        QStringList machineIdFiles{QStringLiteral("/etc/machine-id"), QStringLiteral("/var/lib/dbus/machine-id")};
        QString memoryInfoFile = QStringLiteral("/proc/meminfo");
        std::function<QString()> hostName;
    };

    LinuxDeviceInfoReader();
    explicit LinuxDeviceInfoReader(Sources sources);

    QCoro::Task<PlatformDeviceInfo> read() override;
    qint64 totalPhysicalMemory() const override;
    qint64 freePhysicalMemory() const override;

    // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" of 32 hex digits; empty for anything else.
    static QString bracedMachineId(const QString& machineId);

private:
    QString machineDeviceId(const QString& hostName) const;
    qint64 memoryEntry(const QString& key) const;

    Sources m_sources;
};

} // namespace sonorell
