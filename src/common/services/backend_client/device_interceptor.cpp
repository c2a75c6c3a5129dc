/*
 * Adds two device headers, as UTF-8, to the given request and hands on the same object.
 */
#include "common/services/backend_client/device_interceptor.h"

namespace sonorell {

DeviceInterceptor::DeviceInterceptor(std::shared_ptr<IDeviceInfoProvider> deviceInfoProvider)
    : m_deviceInfoProvider(std::move(deviceInfoProvider))
{
}

QCoro::Task<std::unique_ptr<HttpRequest>> DeviceInterceptor::onRequest(std::unique_ptr<HttpRequest> request)
{
    // Nothing is cached here: the provider is asked for both values on each request.
    const QString computerName = co_await m_deviceInfoProvider->deviceModel();
    request->setHeader(QByteArrayLiteral("X-Device-Name"), computerName.toUtf8());
    request->setHeader(QByteArrayLiteral("X-Device-Identifier"), m_deviceInfoProvider->deviceId().toUtf8());
    co_return request;
}

} // namespace sonorell
