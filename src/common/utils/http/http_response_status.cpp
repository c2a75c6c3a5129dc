/*
 * Judges an answer by its status code alone: the reply overload takes the code Qt recorded and
 * leaves the range test to the integer one.
 */
#include "common/utils/http/http_response_status.h"

#include <QNetworkReply>

namespace sonorell::ResponseStatusCodeExtension {

bool isSuccess(int statusCode) { return statusCode / 100 == 2; }

bool isSuccess(const QNetworkReply& reply)
{
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() && isSuccess(status.toInt());
}

} // namespace sonorell::ResponseStatusCodeExtension
