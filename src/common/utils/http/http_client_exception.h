#pragma once

#include "common/exception_handling/base_exception.h"

namespace sonorell {

// A request that got no HTTP answer. A failed certificate check says "CERTIFICATE_VERIFY_FAILED"
// in its text, which is how SRNetworkException tells that kind apart.
class HttpClientException : public ExceptionBase {
public:
    HttpClientException(QString message, QString request)
        : m_message(std::move(message))
        , m_request(std::move(request))
    {
    }
    SR_EXCEPTION_ROOT(HttpClientException)
    QString toString() const override;

    const QString& message() const { return m_message; }

private:
    QString m_message;
    QString m_request;
};

} // namespace sonorell
