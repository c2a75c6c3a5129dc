#pragma once

#include "common/json/json_fields.h"

#include <QString>

#include <optional>

namespace sonorell {

// The error body of a failed back-end request; every field may be missing.
class ApiError {
public:
    explicit ApiError(std::optional<QString> status = std::nullopt, std::optional<QString> timestamp = std::nullopt,
                      std::optional<QString> message = std::nullopt,
                      std::optional<QString> debugMessage = std::nullopt);

    // Each key a text, absent or null; any failure raises SRWrappedException with the object's
    // text as data.
    static ApiError fromJson(const Json& json);
    // Only the keys whose value is set.
    Json toJson() const;

    const std::optional<QString>& status() const { return m_status; }
    const std::optional<QString>& timestamp() const { return m_timestamp; }
    const std::optional<QString>& message() const { return m_message; }
    const std::optional<QString>& debugMessage() const { return m_debugMessage; }

    bool operator==(const ApiError&) const = default;

private:
    std::optional<QString> m_status;
    std::optional<QString> m_timestamp;
    std::optional<QString> m_message;
    std::optional<QString> m_debugMessage;
};

} // namespace sonorell
