/*
 * Pairs platform services with deferred install actions and runs the actions in list order,
 * turning an exception into a line of text that names the service.
 */
#include "core/platform_registrant.h"

#include "common/data_providers/build_info_provider/build_info_provider.h"
#include "common/data_providers/device_info/device_info_provider_factory.h"
#include "common/exception_handling/base_exception.h"
#include "common/data_providers/persistent_storage/persistent_storage.h"

#include <cstdio>

namespace sonorell {

// Building the list creates no service: an instance() call runs only when its entry's install is
// called.
QList<PlatformServiceRegistration> desktopPlatformServices()
{
    // Of the platform's services the desktop build implements these three; folders, preferences
    // and the rest are answered by the toolkit without anything to install.
    return {
        { QStringLiteral("device information"), [] { DeviceInfoProviderFactory::instance(); } },
        { QStringLiteral("secure key-value store"), [] { PersistentStorage::instance(); } },
        { QStringLiteral("package information"), [] { BuildInfoProvider::instance(); } },
    };
}

void registerPlatformServices(
    const QList<PlatformServiceRegistration>& registrations, const std::function<void(const QString&)>& print)
{
    for (const PlatformServiceRegistration& registration : registrations) {
        try {
            // An empty function throws std::bad_function_call, so an entry without an action is
            // printed like a failing one.
            registration.install();
        } catch (...) {
            const QString line = QStringLiteral("Failed to register the platform service \"")
                + registration.service + QStringLiteral("\": ") + errorText(std::current_exception());
            if (print) {
                print(line);
            } else {
                // Passed through "%s" because the error text may itself hold a "%".
                std::printf("%s\n", line.toLocal8Bit().constData());
                // Output to a pipe or file is buffered; flushing lets the line survive a crash
                // later in the start.
                std::fflush(stdout);
            }
        }
    }
}

} // namespace sonorell
