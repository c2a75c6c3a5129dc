/*
 * Judges a response by its status first and its body second: a success passes with its body
 * unread, and otherwise the attempt to read an error object picks the outcome.
 */
#include "common/services/backend_client/http_error_interceptor.h"

#include "common/exception_handling/exceptions/http_exceptions.h"
#include "common/utils/http/http_response_status.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace sonorell {

namespace {

// Catches everything, because a parse error leaving here would hide the HTTP status from the
// caller.
std::optional<ApiError> readApiError(const QByteArray& body)
{
    try {
        const Json json = parseJson(body);
        if (!json.is_object()) {
            return std::nullopt;
        }
        return ApiError::fromJson(json);
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

HttpResponse HttpErrorInterceptor::onResponse(HttpResponse response)
{
    if (ResponseStatusCodeExtension::isSuccess(response.statusCode)) {
        return response;
    }
    std::optional<ApiError> apiError = readApiError(response.body);
    if (!apiError.has_value()) {
        throw HttpException(response.statusCode, response.requestText());
    }
    // Comes after the body check, so a 404 with an HTML page has already raised HttpException.
    if (response.statusCode == 404) {
        return response;
    }
    throw ApiException(response.statusCode, response.requestText(), std::move(*apiError));
}

} // namespace sonorell
