#pragma once

#include "common/data_providers/device_info/i_device_info_provider.h"
#include "platform/device_info/i_device_info_reader.h"

#include <memory>

#include <qcoro/qcorotask.h>

namespace sonorell {

// Reads the platform's device facts once, at the logger's start-up, and keeps the one provider
// every later user reads.
class DeviceInfoProviderFactory {
public:
    static constexpr const char* kTypeName = "DeviceInfoProviderFactory";

    explicit DeviceInfoProviderFactory(std::shared_ptr<IDeviceInfoReader> reader = makePlatformDeviceInfoReader());

    static DeviceInfoProviderFactory& instance();

    QCoro::Task<void> create();
    // Null until create has run.
    std::shared_ptr<IDeviceInfoProvider> deviceInfoProvider() const { return m_provider; }

private:
    std::shared_ptr<IDeviceInfoReader> m_reader;
    std::shared_ptr<IDeviceInfoProvider> m_provider;
};

} // namespace sonorell
