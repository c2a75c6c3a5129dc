/*
 * Reads and writes one global entry of a preset as JSON. The label is optional, and toJson writes
 * its key even when there is none.
 */
#include "common/models/global_config/global_config.h"

#include "common/models/config/config_json.h"
#include "common/models/json_record.h"
#include "common/models/meta/meta_json.h"

namespace sonorell {

namespace {

constexpr std::string_view kGlobalConfigBlock = "globals";

} // namespace

GlobalConfig GlobalConfig::fromJson(const Json& json)
{
    // The object check and both field reads run inside the callback, so a failure in any of them
    // is reported with the object's text.
    return JsonRecord::read(json, [&] {
        JsonRecord::requireObject(json, kGlobalConfigBlock);
        // A statement of its own, because the order of constructor arguments is unspecified; a
        // faulty alias is thus reported before a faulty label.
        QString aliasProductionCode = ConfigJson::aliasProductionCode(json, kGlobalConfigBlock);
        return GlobalConfig(std::move(aliasProductionCode),
            getJsonOptionalField<QString>(json, "displayName", kGlobalConfigBlock));
    });
}

Json GlobalConfig::toJson() const
{
    Json json = Json::object();
    json["aliasProductionCode"] = jsonString(aliasProductionCode());
    json["displayName"] = MetaJson::textOrNull(m_displayName);
    return json;
}

} // namespace sonorell
