/*
 * Defines the errors for requests that the back end answered with an error status. The base keeps
 * the response code and the request; the derived kinds add the decoded error body or fix the code.
 * Catch a derived kind before the base, or the base handler takes it first.
 */
#pragma once

#include "common/exception_handling/base_exception.h"
#include "common/models/api_error/api_error.h"

namespace sonorell {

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

// Adds the ApiError to the response code and request; toString takes its status from there and not
// from responseCode().
class ApiException : public HttpException {
    SR_EXCEPTION_TYPE(ApiException, HttpException)
public:
    ApiException(int responseCode, QString request, ApiError apiError)
        : HttpException(responseCode, std::move(request)), m_apiError(std::move(apiError))
    {
    }
    QString toString() const override;
    const ApiError& apiError() const { return m_apiError; }

private:
    ApiError m_apiError;
};

// The code is fixed to 401, the HTTP status for missing or wrong credentials, so callers can
// supply only the request.
class InvalidUserCredentialException : public HttpException {
    SR_EXCEPTION_TYPE(InvalidUserCredentialException, HttpException)
public:
    explicit InvalidUserCredentialException(QString request = {})
        : HttpException(401, std::move(request))
    {
    }
    QString toString() const override;
};

// Whether the error is the back end's answer with an error status (HttpException or one of its
// kinds); false for none.
bool isErrorAnswer(const std::exception_ptr& error);

} // namespace sonorell
