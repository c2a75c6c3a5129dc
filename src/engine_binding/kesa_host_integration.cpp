/*
 * Runs the load and init steps through one shared coroutine, which prints a line, awaits the
 * channel's answer and prints a second line on success. The channel comes from a process-wide
 * slot. A failure passes to whoever awaits the step, and the second line is then not printed.
 */
#include "engine_binding/kesa_host_integration.h"

#include "engine_binding/base/kesa_console.h"
#include "engine_binding/kesa_platform_channel.h"
#include "engine_binding/native/kesa_exception.h"

#include <QCoreApplication>

namespace sonorell {

namespace {

std::shared_ptr<IKesaPlatformChannel>& channelSlot()
{
    static std::shared_ptr<IKesaPlatformChannel> channel;
    return channel;
}

} // namespace

QCoro::Task<void> KesaHostIntegration::loadPlatformIntegration()
{
    co_await invoke(QStringLiteral("loadPlatformIntegration"),
                    QStringLiteral("Loading KESA platform integration libraries."),
                    QStringLiteral("Successfully loaded KESA platform integration libraries."));
}

QCoro::Task<void> KesaHostIntegration::initPlatformIntegration()
{
    co_await invoke(QStringLiteral("initPlatformIntegration"),
                    QStringLiteral("Initializing KESA platform integration libraries."),
                    QStringLiteral("Successfully initialized KESA platform integration libraries."));
}

void KesaHostIntegration::initLogger(DILogger::Output output) { DILogger::singleton().setOutput(std::move(output)); }

void KesaHostIntegration::setPlatformChannel(std::shared_ptr<IKesaPlatformChannel> channel)
{
    channelSlot() = std::move(channel);
}

std::shared_ptr<IKesaPlatformChannel> KesaHostIntegration::platformChannel()
{
    // An empty slot means either first use or a channel that was set to null.
    if (!channelSlot()) {
        channelSlot() = std::make_shared<KesaPlatformChannel>();
    }
    return channelSlot();
}

// The strings are taken by value so that the coroutine frame owns them while it is suspended.
QCoro::Task<void> KesaHostIntegration::invoke(QString method, QString before, QString after)
{
    // The engine's reports reach the program through the application's event loop.
    if (QCoreApplication::instance() == nullptr) {
        // Raised inside the coroutine, so the caller receives it on awaiting the task; nothing has
        // been printed by then.
        throw KesaException(QStringLiteral("The platform integration needs the application object"));
    }
    kesaConsolePrint(before);
    // This local copy keeps the channel alive during the await, even if setPlatformChannel
    // replaces it meanwhile.
    const std::shared_ptr<IKesaPlatformChannel> channel = platformChannel();
    co_await channel->invokeMethod(method);
    kesaConsolePrint(after);
}

} // namespace sonorell
