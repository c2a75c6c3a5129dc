/*
 * Answers device questions from facts captured at construction, while memory sizes are asked of
 * the reader on each call. fetchId settles the device id through DeviceIdStorage, so that
 * providers in one process agree on it.
 */
#include "common/data_providers/device_info/platform_device_info_provider.h"

#include "common/data_providers/device_info/device_id_storage.h"
#include "common/utils/format.h"

namespace sonorell {

PlatformDeviceInfoProvider::PlatformDeviceInfoProvider(PlatformDeviceInfo info, std::shared_ptr<IDeviceInfoReader> reader)
    : m_info(std::move(info)), m_reader(std::move(reader))
{
}

OrderedTextMap PlatformDeviceInfoProvider::deviceInfo() const
{
    // Works on a copy, so repeated calls do not pile up memory entries in the captured facts.
    OrderedTextMap result = m_info.data;
    const qint64 total = m_reader ? m_reader->totalPhysicalMemory() : 0;
    const qint64 free = m_reader ? m_reader->freePhysicalMemory() : 0;
    result.append({QStringLiteral("Total physical memory"), formatBytes(total)});
    // The key's trailing space is what existing log readers expect.
    result.append({QStringLiteral("Free physical memory "), formatBytes(free)});
    return result;
}

QString PlatformDeviceInfoProvider::deviceId() const
{
    const std::optional<QString> stored = DeviceIdStorage::deviceId();
    // An empty stored id counts as missing, and the fallback still has its braces.
    return stored.has_value() && !stored->isEmpty() ? *stored : m_info.deviceId;
}

// A copy each time: QCoro moves from a member named in co_return.
QCoro::Task<QString> PlatformDeviceInfoProvider::deviceMark() { co_return QString(m_info.computerName); }

QCoro::Task<QString> PlatformDeviceInfoProvider::deviceModel() { co_return QString(m_info.computerName); }

void PlatformDeviceInfoProvider::fetchId()
{
    const std::optional<QString> stored = DeviceIdStorage::deviceId();
    if (stored.has_value() && !stored->isEmpty()) {
        m_deviceId = *stored;
        return;
    }
    // The platform encloses its id in braces.
    const QString& raw = m_info.deviceId;
    // "{ab}" has size 4, so mid(1, 2) gives "ab"; "{}" and anything shorter than two characters
    // give an empty id.
    m_deviceId = raw.size() >= 2 ? raw.mid(1, raw.size() - 2) : QString();
    DeviceIdStorage::setDeviceId(m_deviceId);
}

} // namespace sonorell
