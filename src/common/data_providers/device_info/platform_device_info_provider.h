#pragma once

#include "common/data_providers/device_info/i_device_info_provider.h"
#include "platform/device_info/i_device_info_reader.h"

#include <memory>

namespace sonorell {

// Answers the device questions from the facts read once at start-up. The device id everywhere
// is the platform's id without its enclosing braces, fixed once per process.
class PlatformDeviceInfoProvider : public IDeviceInfoProvider {
public:
    PlatformDeviceInfoProvider(PlatformDeviceInfo info, std::shared_ptr<IDeviceInfoReader> reader);

    OrderedTextMap deviceInfo() const override;
    QString deviceId() const override;
    // Both the computer name.
    QCoro::Task<QString> deviceMark() override;
    QCoro::Task<QString> deviceModel() override;

    // Takes the id already stored for the process, else derives it and stores it.
    void fetchId();
    // The id this provider fixed; empty before fetchId.
    const QString& fixedDeviceId() const { return m_deviceId; }

private:
    PlatformDeviceInfo m_info;
    std::shared_ptr<IDeviceInfoReader> m_reader;
    QString m_deviceId;
};

#ifdef Q_OS_WIN
class WindowsDeviceInfoProvider : public PlatformDeviceInfoProvider {
public:
    static constexpr const char* kTypeName = "WindowsDeviceInfoProvider";
    using PlatformDeviceInfoProvider::PlatformDeviceInfoProvider;
};
#else
class LinuxDeviceInfoProvider : public PlatformDeviceInfoProvider {
public:
    static constexpr const char* kTypeName = "LinuxDeviceInfoProvider";
    using PlatformDeviceInfoProvider::PlatformDeviceInfoProvider;
};
#endif

} // namespace sonorell
