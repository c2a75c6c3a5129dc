#pragma once

#include "common/json/json_fields.h"

#include <optional>

namespace sonorell::JsonWrite {

// Writes the key only when the value is set: the back-end records leave unset keys out.
inline void putIfSet(Json& json, const char* key, const std::optional<QString>& value)
{
    if (value) {
        json[key] = jsonString(*value);
    }
}

template <typename T>
void putIfSet(Json& json, const char* key, const std::optional<T>& value)
{
    if (value) {
        json[key] = *value;
    }
}

} // namespace sonorell::JsonWrite
