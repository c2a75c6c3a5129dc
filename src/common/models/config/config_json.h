#pragma once

#include "common/json/json_fields.h"

namespace sonorell::ConfigJson {

// A configuration's "aliasProductionCode": optional text, the empty text when absent or null.
inline QString aliasProductionCode(const Json& json, std::string_view blockName)
{
    return getJsonOptionalField<QString>(json, "aliasProductionCode", blockName).value_or(QString());
}

} // namespace sonorell::ConfigJson
