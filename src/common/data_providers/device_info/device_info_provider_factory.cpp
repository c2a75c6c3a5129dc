/*
 * Reads the platform's device facts through a reader and wraps them in the provider class chosen
 * at compile time for the platform.
 */
#include "common/data_providers/device_info/device_info_provider_factory.h"

#include "common/data_providers/device_info/platform_device_info_provider.h"

namespace sonorell {

DeviceInfoProviderFactory::DeviceInfoProviderFactory(std::shared_ptr<IDeviceInfoReader> reader)
    : m_reader(std::move(reader))
{
}

DeviceInfoProviderFactory& DeviceInfoProviderFactory::instance()
{
    static DeviceInfoProviderFactory factory;
    return factory;
}

QCoro::Task<void> DeviceInfoProviderFactory::create()
{
    PlatformDeviceInfo info = co_await m_reader->read();
#ifdef Q_OS_WIN
    auto provider = std::make_shared<WindowsDeviceInfoProvider>(std::move(info), m_reader);
#else
    auto provider = std::make_shared<LinuxDeviceInfoProvider>(std::move(info), m_reader);
#endif
    provider->fetchId();
    // Published last: whoever gets a non-null provider finds its id already fixed, and an
    // exception above leaves the former pointer.
    m_provider = std::move(provider);
}

} // namespace sonorell
