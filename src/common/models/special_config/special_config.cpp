/*
 * Converts special types to and from their names, and special buttons to and from JSON. Both
 * directions rest on specialTypeName(): toJson() writes that name and parsing compares against it,
 * so a written type reads back exactly.
 */
#include "common/models/special_config/special_config.h"

#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/models/config/config_json.h"
#include "common/models/json_record.h"
#include "common/utils/util.h"

#include <nlohmann/json.hpp>

namespace sonorell {

namespace {

constexpr std::string_view kSpecialConfigBlock = "special";

} // namespace

QString specialTypeName(SpecialType type)
{
    return Util::getEnumAsString(type);
}

SpecialType parseSpecialType(const QString& name, Qt::CaseSensitivity caseSensitivity)
{
    // Loops over the enum, so an added value is parsed without a change here, but the names in the
    // error text are listed by hand. "WINCOMBAT" gives winCombat when case is ignored and throws
    // by default.
    for (const SpecialType type : enumValues<SpecialType>()) {
        if (specialTypeName(type).compare(name, caseSensitivity) == 0) {
            return type;
        }
    }
    throw ArgumentError(
        QStringLiteral("`%1` is not one of the supported values: winCombat, loseCombat").arg(name));
}

SpecialConfig SpecialConfig::fromJson(const Json& json)
{
    return JsonRecord::read(json, [&] {
        JsonRecord::requireObject(json, kSpecialConfigBlock);
        // The type is read before the alias code, so an object with both broken fails on the type.
        const SpecialType type = parseSpecialType(getJsonField<QString>(json, "type", kSpecialConfigBlock));
        return SpecialConfig(ConfigJson::aliasProductionCode(json, kSpecialConfigBlock), type);
    });
}

Json SpecialConfig::toJson() const
{
    Json json = Json::object();
    json["aliasProductionCode"] = jsonString(aliasProductionCode());
    json["type"] = jsonString(specialTypeName(m_type));
    return json;
}

} // namespace sonorell
