#pragma once

#include "common/data_providers/device_info/i_device_info_provider.h"
#include "common/services/backend_client/i_request_interceptor.h"

#include <memory>

namespace sonorell {

// Tells the back end which computer asks: its name and the device id.
class DeviceInterceptor final : public IRequestInterceptor {
public:
    explicit DeviceInterceptor(std::shared_ptr<IDeviceInfoProvider> deviceInfoProvider);

    QCoro::Task<std::unique_ptr<HttpRequest>> onRequest(std::unique_ptr<HttpRequest> request) override;

private:
    std::shared_ptr<IDeviceInfoProvider> m_deviceInfoProvider;
};

} // namespace sonorell
