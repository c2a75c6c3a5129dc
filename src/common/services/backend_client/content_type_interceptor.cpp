/*
 * Sets the JSON content type on the given request, with or without a body, and hands on the same
 * object.
 */
#include "common/services/backend_client/content_type_interceptor.h"

namespace sonorell {

QCoro::Task<std::unique_ptr<HttpRequest>> ContentTypeInterceptor::onRequest(
    std::unique_ptr<HttpRequest> request)
{
    request->setHeader(QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json"));
    co_return request;
}

} // namespace sonorell
