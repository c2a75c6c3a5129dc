#pragma once

#include "common/utils/http/http_response.h"
#include "common/utils/http/request.h"

#include <QtGlobal>

#include <qcoro/qcorotask.h>

namespace sonorell {

// The plain HTTP client: sends one request and reads its whole answer.
class IHttpClient {
public:
    // The back end's largest answer (the catalogue lists) stays far below this; a token answer
    // is a few kilobytes.
    static constexpr qint64 kApiBodyLimit = 32LL * 1024 * 1024;
    static constexpr qint64 kTokenBodyLimit = 1024LL * 1024;

    virtual ~IHttpClient() = default;

    // Gives the answer whatever its status. A transport failure (no connection, a failed
    // certificate check, no byte for the idle limit, a body above maxBodyBytes) raises
    // HttpClientException. The request must outlive the task.
    virtual QCoro::Task<HttpResponse> send(const HttpRequest& request, qint64 maxBodyBytes = kApiBodyLimit)
        = 0;
};

} // namespace sonorell
