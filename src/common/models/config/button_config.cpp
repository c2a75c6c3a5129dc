/*
 * Writes the JSON fields that both kinds of button share; the label's key is present even without
 * a label.
 */
#include "common/models/config/button_config.h"

#include "common/models/meta/meta_json.h"

namespace sonorell {

Json ButtonConfig::toJson() const
{
    Json json = Json::object();
    json["aliasProductionCode"] = jsonString(aliasProductionCode());
    json["buttonIndex"] = m_buttonIndex;
    json["displayName"] = MetaJson::textOrNull(m_displayName);
    return json;
}

} // namespace sonorell
