#pragma once

#include "common/services/backend_client/i_response_interceptor.h"

namespace sonorell {

// Turns the back end's error answers into exceptions: ApiException when the body is the back
// end's error object, HttpException when it is anything else. A 404 with an error object passes,
// so that its caller fails on the body instead.
class HttpErrorInterceptor final : public IResponseInterceptor {
public:
    HttpResponse onResponse(HttpResponse response) override;
};

} // namespace sonorell
