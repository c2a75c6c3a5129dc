#pragma once

#include "common/utils/http/http_response.h"

namespace sonorell {

// One step of the back-end client's way back: gives the response to hand on, or throws.
class IResponseInterceptor {
public:
    virtual ~IResponseInterceptor() = default;
    virtual HttpResponse onResponse(HttpResponse response) = 0;
};

} // namespace sonorell
