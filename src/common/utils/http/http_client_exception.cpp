/*
 * Joins the message and the request of a failed exchange into one text.
 */
#include "common/utils/http/http_client_exception.h"

namespace sonorell {

QString HttpClientException::toString() const
{
    return QStringLiteral("HttpClientException: ") + m_message + QStringLiteral(", request: ") + m_request;
}

} // namespace sonorell
