/*
 * Guards one optional device id for the whole process with a mutex, returning copies so that no
 * caller touches it unlocked.
 */
#include "common/data_providers/device_info/device_id_storage.h"

#include <mutex>

namespace sonorell {

namespace {

std::mutex g_mutex;
std::optional<QString> g_deviceId;

} // namespace

std::optional<QString> DeviceIdStorage::deviceId()
{
    std::lock_guard lock(g_mutex);
    return g_deviceId;
}

void DeviceIdStorage::setDeviceId(std::optional<QString> id)
{
    std::lock_guard lock(g_mutex);
    g_deviceId = std::move(id);
}

} // namespace sonorell
