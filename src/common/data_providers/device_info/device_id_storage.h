#pragma once

#include <QString>

#include <optional>

namespace sonorell {

// Process-wide holder of the device id; empty until the device information provider derives it.
class DeviceIdStorage {
public:
    static std::optional<QString> deviceId();
    static void setDeviceId(std::optional<QString> id);
};

} // namespace sonorell
