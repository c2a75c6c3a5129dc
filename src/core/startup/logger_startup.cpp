/*
 * Creates the device information, hands it to the logger and then writes the application version,
 * the device data and the current time as the first facts of the session.
 */
#include "core/startup/logger_startup.h"

#include "common/data_providers/build_info_provider/build_info_provider.h"
#include "common/data_providers/device_info/device_info_provider_factory.h"
#include "common/utils/text_forms.h"
#include "utils/logger/logger.h"

#include <chrono>

namespace sonorell {

QCoro::Task<void> LoggerStartup::start()
{
    DeviceInfoProviderFactory& factory = DeviceInfoProviderFactory::instance();
    // Must finish before the provider is fetched on the next line, as the logger's initialization
    // needs it.
    co_await factory.create();
    const std::shared_ptr<IDeviceInfoProvider> deviceInfoProvider = factory.deviceInfoProvider();
    co_await Logger::init(deviceInfoProvider);

    Logger().info(LogModule::startup, QStringLiteral("Sonorell version: ") + BuildInfoProvider::appVersion());
    Logger()
        .level(Level::info)
        .log(QStringLiteral("DeviceInfo: ") + formatMap(deviceInfoProvider->deviceInfo()));
    // One clock reading serves both time lines below, so they show the same instant, with true
    // selecting UTC and false local time.
    const qint64 now = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now().time_since_epoch())
                           .count();
    Logger().info(LogModule::startup,
        QStringLiteral("UTC time   : ") + formatIso8601FromMicroseconds(now, true) + QLatin1Char(' '));
    Logger().info(LogModule::startup,
        QStringLiteral("Local time : ") + formatIso8601FromMicroseconds(now, false) + QLatin1Char(' '));
}

} // namespace sonorell
