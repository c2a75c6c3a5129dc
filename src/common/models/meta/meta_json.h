#pragma once

#include "common/json/json_fields.h"
#include "common/utils/enum_support.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace sonorell::MetaJson {

// A required text matched exactly against the enumeration's texts; none when nothing matches.
template <NamedEnum E>
std::optional<E> readRequiredEnum(const Json& json, std::string_view key, std::string_view blockName)
{
    return EnumParsing::tryParse(enumValues<E>(), getJsonField<QString>(json, key, blockName));
}

template <TextFormEnum E>
Json enumOrNull(const std::optional<E>& value)
{
    return value ? jsonString(enumText(*value)) : Json();
}

inline Json textOrNull(const std::optional<QString>& value) { return value ? jsonString(*value) : Json(); }

} // namespace sonorell::MetaJson
