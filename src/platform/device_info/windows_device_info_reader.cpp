/*
 * Gathers the facts that identify and size a Windows machine from the Win32 API, the registry and
 * Qt. The file-local helpers each make one system query and turn a failure into a fallback value,
 * so the reader's methods have no error path of their own. Nothing is cached: each memory query
 * asks the system again.
 */
#include "platform/device_info/windows_device_info_reader.h"

#ifdef Q_OS_WIN

#include <QSettings>
#include <QSysInfo>
#include <QThread>

#include <windows.h>

namespace sonorell {

namespace {

QString computerName()
{
    // One more than the longest name, for the terminating null.
    wchar_t buffer[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    if (!GetComputerNameW(buffer, &size)) {
        return QSysInfo::machineHostName();
    }
    // On success size holds the characters written without the terminator, so exactly the name is
    // copied.
    return QString::fromWCharArray(buffer, static_cast<qsizetype>(size));
}

QString machineId()
{
    // The 64-bit view: a 32-bit view of the key may lack the value.
    QSettings key(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\SQMClient"), QSettings::Registry64Format);
    // A missing key or value gives an empty string.
    return key.value(QStringLiteral("MachineId")).toString();
}

MEMORYSTATUSEX memoryStatus()
{
    MEMORYSTATUSEX status{};
    // The call fails unless the structure states its own size first.
    status.dwLength = sizeof(status);
    if (!GlobalMemoryStatusEx(&status)) {
        // A fresh zeroed structure, so a failed query reads as 0 bytes of memory.
        return MEMORYSTATUSEX{};
    }
    return status;
}

} // namespace

QCoro::Task<PlatformDeviceInfo> WindowsDeviceInfoReader::read()
{
    PlatformDeviceInfo info;
    info.computerName = computerName();
    info.deviceId = machineId();
    // Filled after the two fields above because the map repeats their values. Memory is whole
    // mebibytes, rounded down: 17179869184 bytes / 1048576 gives 16384.
    info.data = {
        {QStringLiteral("computerName"), info.computerName},
        {QStringLiteral("numberOfCores"), QThread::idealThreadCount()},
        {QStringLiteral("systemMemoryInMegabytes"), totalPhysicalMemory() / (1024 * 1024)},
        {QStringLiteral("productName"), QSysInfo::prettyProductName()},
        {QStringLiteral("buildNumber"), QSysInfo::kernelVersion()},
        {QStringLiteral("deviceId"), info.deviceId},
    };
    co_return info;
}

qint64 WindowsDeviceInfoReader::totalPhysicalMemory() const
{
    return static_cast<qint64>(memoryStatus().ullTotalPhys);
}

qint64 WindowsDeviceInfoReader::freePhysicalMemory() const
{
    return static_cast<qint64>(memoryStatus().ullAvailPhys);
}

std::shared_ptr<IDeviceInfoReader> makePlatformDeviceInfoReader() { return std::make_shared<WindowsDeviceInfoReader>(); }

} // namespace sonorell

#endif
