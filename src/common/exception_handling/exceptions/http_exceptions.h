#pragma once

#include "common/exception_handling/base_exception.h"

namespace sonorell {

// The back end's error record as the exceptions carry it.
struct ApiErrorFields {
    QString status;
    QString timestamp;
    QString message;
    QString debugMessage;
};

class HttpException : public ExceptionBase {
public:
    HttpException(int responseCode, QString request)
        : m_responseCode(responseCode), m_request(std::move(request))
    {
    }
    SR_EXCEPTION_ROOT(HttpException)
    QString toString() const override;

    int responseCode() const { return m_responseCode; }
    const QString& request() const { return m_request; }

private:
    int m_responseCode;
    QString m_request;
};

class ApiException : public HttpException {
    SR_EXCEPTION_TYPE(ApiException, HttpException)
public:
    ApiException(int responseCode, QString request, ApiErrorFields apiError)
        : HttpException(responseCode, std::move(request)), m_apiError(std::move(apiError))
    {
    }
    QString toString() const override;
    const ApiErrorFields& apiError() const { return m_apiError; }

private:
    ApiErrorFields m_apiError;
};

class InvalidUserCredentialException : public HttpException {
    SR_EXCEPTION_TYPE(InvalidUserCredentialException, HttpException)
public:
    explicit InvalidUserCredentialException(QString request = {})
        : HttpException(401, std::move(request))
    {
    }
    QString toString() const override;
};

} // namespace sonorell
