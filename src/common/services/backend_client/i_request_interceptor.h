#pragma once

#include "common/utils/http/request.h"

#include <memory>

#include <qcoro/qcorotask.h>

namespace sonorell {

// One step of the back-end client's way out: gives the request to send on, usually the same one.
class IRequestInterceptor {
public:
    virtual ~IRequestInterceptor() = default;
    virtual QCoro::Task<std::unique_ptr<HttpRequest>> onRequest(std::unique_ptr<HttpRequest> request) = 0;
};

} // namespace sonorell
