/*
 * Calls the integration library synchronously and turns a non-zero answer into an exception.
 */
#include "engine_binding/kesa_platform_channel.h"

#include "engine_binding/native/kesa_native_host_integration.h"

namespace sonorell {

// An answer of 7 to "loadPlatformIntegration" reads "Platform channel method
// loadPlatformIntegration failed with code 7".
KesaPlatformChannelException::KesaPlatformChannelException(const QString& method, std::int32_t code)
    : KesaException(QStringLiteral("Platform channel method ") + method + QStringLiteral(" failed with code ") +
                    QString::number(code)),
      m_method(method), m_code(code)
{
}

QCoro::Task<void> KesaPlatformChannel::invokeMethod(const QString& method)
{
    // The plugin answers before the call returns.
    const std::int32_t answer = KesaNativeHostIntegration().invokePlatformMethod(method);
    if (answer != 0) {
        throw KesaPlatformChannelException(method, answer);
    }
    // Nothing is awaited here; co_return makes this a coroutine, so the exception above travels in
    // the task.
    co_return;
}

} // namespace sonorell
