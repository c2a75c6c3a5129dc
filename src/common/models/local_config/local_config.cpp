/*
 * Makes location buttons, either from a preset's JSON or from an installed alias.
 */
#include "common/models/local_config/local_config.h"

#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/models/config/config_json.h"

#include <nlohmann/json.hpp>

namespace sonorell {

namespace {

constexpr std::string_view kLocalConfigBlock = "locals";

} // namespace

LocalConfig LocalConfig::fromJson(const Json& json)
{
    const int buttonIndex = getJsonField<int>(json, "buttonIndex", kLocalConfigBlock);
    // With a maximum of 8, the values 0 and 8 pass while -1 and 9 throw. The alias code is read
    // afterwards, so a bad index is reported first.
    if (buttonIndex < 0 || buttonIndex > kMaxButtonIndex) {
        throw PlainException(QStringLiteral("Unknown buttonIndex value \"%1\"").arg(buttonIndex));
    }
    return LocalConfig(ConfigJson::aliasProductionCode(json, kLocalConfigBlock), buttonIndex,
        getJsonOptionalField<QString>(json, "displayName", kLocalConfigBlock));
}

LocalConfig LocalConfig::fromLinkedAlias(int buttonIndex, const Alias& alias)
{
    // Makes no range check of its own, so the caller has to pass an index from 0 to 8.
    return LocalConfig(alias.aliasModel().aliasProductionCode(), buttonIndex, alias.aliasModel().name());
}

} // namespace sonorell
