#pragma once

#include "common/utils/http/http_response.h"
#include "common/utils/http/request.h"

#include <QByteArray>
#include <QtGlobal>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace sonorell {

// The status and headers of an answer whose body is handed over in chunks.
struct HttpResponseHead {
    int statusCode = 0;
    HttpHeaders headers;
    // The length the answer declares; none without "Content-Length" (chunked encoding).
    std::optional<qint64> contentLength;
};

// The plain HTTP client: sends one request and reads its whole answer, or streams it.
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

    using HeadSink = std::function<void(const HttpResponseHead&)>;
    using ChunkSink = std::function<void(const QByteArray&)>;
    // Sends the request and hands over the head once, before any chunk (also for a body-less
    // answer), then each chunk of the body as it arrives, so that no body is held whole. A sink
    // that raises aborts the transfer and the task raises that error; transport failures raise
    // HttpClientException as with send. Gives the head again at the end.
    virtual QCoro::Task<HttpResponseHead> stream(const HttpRequest& request, HeadSink onHead, ChunkSink onChunk)
        = 0;
};

} // namespace sonorell
