#pragma once

#include "common/services/backend_client/i_request_interceptor.h"

namespace sonorell {

// Every back-end request speaks JSON.
class ContentTypeInterceptor final : public IRequestInterceptor {
public:
    QCoro::Task<std::unique_ptr<HttpRequest>> onRequest(std::unique_ptr<HttpRequest> request) override;
};

} // namespace sonorell
