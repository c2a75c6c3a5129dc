/*
 * Converts the error body of a back-end request between JSON and four optional texts, where an
 * unset text stands for both an absent key and a null.
 */
#include "common/models/api_error/api_error.h"

#include "common/models/json_record.h"
#include "common/models/json_write.h"

namespace sonorell {

namespace {

constexpr std::string_view kApiErrorBlock = "ApiError";

} // namespace

ApiError::ApiError(std::optional<QString> status, std::optional<QString> timestamp,
    std::optional<QString> message, std::optional<QString> debugMessage)
    : m_status(std::move(status))
    , m_timestamp(std::move(timestamp))
    , m_message(std::move(message))
    , m_debugMessage(std::move(debugMessage))
{
}

ApiError ApiError::fromJson(const Json& json)
{
    return JsonRecord::read(json, [&] {
        // This check stands inside the wrapped read, so a body that is a list or a plain text
        // fails in the same way as a field of the wrong type.
        JsonRecord::requireObject(json, kApiErrorBlock);
        auto status = getJsonOptionalField<QString>(json, "status", kApiErrorBlock);
        auto timestamp = getJsonOptionalField<QString>(json, "timestamp", kApiErrorBlock);
        auto message = getJsonOptionalField<QString>(json, "message", kApiErrorBlock);
        auto debugMessage = getJsonOptionalField<QString>(json, "debugMessage", kApiErrorBlock);
        return ApiError(std::move(status), std::move(timestamp), std::move(message), std::move(debugMessage));
    });
}

Json ApiError::toJson() const
{
    Json json = Json::object();
    // An unset field leaves no key, so a null is not written back: {"status": null} read and
    // written again gives {}.
    JsonWrite::putIfSet(json, "status", m_status);
    JsonWrite::putIfSet(json, "timestamp", m_timestamp);
    JsonWrite::putIfSet(json, "message", m_message);
    JsonWrite::putIfSet(json, "debugMessage", m_debugMessage);
    return json;
}

} // namespace sonorell
