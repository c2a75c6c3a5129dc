/*
 * Collects facts about the machine from small text files named in m_sources and from Qt. read()
 * takes the host name first, because the device id may have to be derived from it, then fills the
 * list. The memory figures are read from the file anew at each call. A missing file or unexpected
 * content leads to a fallback or 0, not to an exception.
 */
#include "platform/device_info/linux_device_info_reader.h"

#include <QFile>
#include <QRegularExpression>
#include <QSysInfo>
#include <QThread>
#include <QUuid>

namespace sonorell {

namespace {

// Both files hold one short line; anything longer is not what we look for.
constexpr qint64 kMaxSmallFile = 64 * 1024;

// A file that cannot be opened looks like an empty one to the callers; longer content is cut at
// the limit.
QByteArray readSmallFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.read(kMaxSmallFile);
}

} // namespace

LinuxDeviceInfoReader::LinuxDeviceInfoReader() : LinuxDeviceInfoReader(Sources{}) {}

LinuxDeviceInfoReader::LinuxDeviceInfoReader(Sources sources) : m_sources(std::move(sources))
{
    // Sources may come without a host name function, and calling an empty std::function would
    // throw.
    if (!m_sources.hostName) {
        m_sources.hostName = [] { return QSysInfo::machineHostName(); };
    }
}

QString LinuxDeviceInfoReader::bracedMachineId(const QString& machineId)
{
    static const QRegularExpression hex32(QStringLiteral("^[0-9a-fA-F]{32}$"));
    // The file's closing newline has to go before the match.
    const QString id = machineId.trimmed();
    if (!hex32.match(id).hasMatch()) {
        return {};
    }
    // "0123456789abcdef0123456789abcdef" becomes "{01234567-89AB-CDEF-0123-456789ABCDEF}".
    const QString upper = id.toUpper();
    return QLatin1Char('{') + upper.mid(0, 8) + QLatin1Char('-') + upper.mid(8, 4) + QLatin1Char('-') + upper.mid(12, 4)
        + QLatin1Char('-') + upper.mid(16, 4) + QLatin1Char('-') + upper.mid(20) + QLatin1Char('}');
}

QString LinuxDeviceInfoReader::machineDeviceId(const QString& hostName) const
{
    // The order of the files counts: the first with a well-formed id wins, and a malformed one is
    // passed over like a missing one.
    for (const QString& path : m_sources.machineIdFiles) {
        const QString braced = bracedMachineId(QString::fromLatin1(readSmallFile(path)));
        if (!braced.isEmpty()) {
            return braced;
        }
    }
    // Without a machine id (some containers), a name-based id keeps the id stable per host.
    static const QUuid kNamespace(QStringLiteral("{6b1f3c2e-8a4d-4e3b-9c51-0d7a2f6e4b19}"));
    // A version 5 UUID is a hash of namespace and name, so changing either changes the device id.
    // Upper case matches the form of bracedMachineId().
    return QUuid::createUuidV5(kNamespace, hostName).toString(QUuid::WithBraces).toUpper();
}

// Finds the line that starts with the key and a colon, so that a longer key with the same
// beginning does not match. "MemTotal: 16384 kB" gives 16384 * 1024 = 16777216 bytes.
qint64 LinuxDeviceInfoReader::memoryEntry(const QString& key) const
{
    const QString text = QString::fromLatin1(readSmallFile(m_sources.memoryInfoFile));
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (!line.startsWith(key + QLatin1Char(':'))) {
            continue;
        }
        const QStringList parts = line.mid(key.size() + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        bool ok = false;
        // With no value after the colon ok stays false, so the result is 0, as for text that is no
        // number.
        const qint64 value = parts.isEmpty() ? 0 : parts.first().toLongLong(&ok);
        if (!ok) {
            return 0;
        }
        const bool kilobytes = parts.size() > 1 && parts.at(1).compare(QLatin1String("kB"), Qt::CaseInsensitive) == 0;
        return kilobytes ? value * 1024 : value;
    }
    return 0;
}

qint64 LinuxDeviceInfoReader::totalPhysicalMemory() const { return memoryEntry(QStringLiteral("MemTotal")); }

qint64 LinuxDeviceInfoReader::freePhysicalMemory() const
{
    // What programs can still get, like the available memory Windows reports.
    const qint64 available = memoryEntry(QStringLiteral("MemAvailable"));
    // 0 stands for a missing entry here, so the free memory takes its place.
    return available > 0 ? available : memoryEntry(QStringLiteral("MemFree"));
}

QCoro::Task<PlatformDeviceInfo> LinuxDeviceInfoReader::read()
{
    PlatformDeviceInfo info;
    info.computerName = m_sources.hostName();
    info.deviceId = machineDeviceId(info.computerName);
    // The division drops the remainder: 16777216 bytes are 16 megabytes. Unknown memory shows as
    // 0.
    info.data = {
        {QStringLiteral("computerName"), info.computerName},
        {QStringLiteral("numberOfCores"), QThread::idealThreadCount()},
        {QStringLiteral("systemMemoryInMegabytes"), totalPhysicalMemory() / (1024 * 1024)},
        {QStringLiteral("productName"), QSysInfo::prettyProductName()},
        {QStringLiteral("kernelVersion"), QSysInfo::kernelVersion()},
        {QStringLiteral("deviceId"), info.deviceId},
    };
    co_return info;
}

#ifndef Q_OS_WIN
// Left out on Windows, so that another definition of this function can be linked there.
std::shared_ptr<IDeviceInfoReader> makePlatformDeviceInfoReader() { return std::make_shared<LinuxDeviceInfoReader>(); }
#endif

} // namespace sonorell
