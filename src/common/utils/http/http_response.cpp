/*
 * Names the answered request for error texts, leaving out user name and password.
 */
#include "common/utils/http/http_response.h"

namespace sonorell {

QString HttpResponse::requestText() const
{
    return QString::fromLatin1(requestMethod) + QLatin1Char(' ') + requestUrl.toString(QUrl::RemoveUserInfo);
}

} // namespace sonorell
