/*
 * Reads and writes the situation labels of a preset as a JSON object with one text per situation.
 * The keys are the same in both directions, so what toJson writes has the shape fromJson expects.
 */
#include "common/models/situation_mapping_config/situation_mapping_config.h"

#include <nlohmann/json.hpp>

namespace sonorell {

namespace {

constexpr std::string_view kSituationMappingConfigBlock = "situationMapping";

} // namespace

SituationMappingConfig SituationMappingConfig::fromJson(const Json& json)
{
    // Reading into locals fixes the order, which constructor arguments would leave open: if
    // several labels are faulty, the error is about the first in this order.
    QString relaxed = getJsonField<QString>(json, "relaxed", kSituationMappingConfigBlock);
    QString mystical = getJsonField<QString>(json, "mystical", kSituationMappingConfigBlock);
    QString combat = getJsonField<QString>(json, "combat", kSituationMappingConfigBlock);
    return SituationMappingConfig(std::move(relaxed), std::move(mystical), std::move(combat));
}

Json SituationMappingConfig::toJson() const
{
    Json json = Json::object();
    json["relaxed"] = jsonString(m_relaxed);
    json["mystical"] = jsonString(m_mystical);
    json["combat"] = jsonString(m_combat);
    return json;
}

} // namespace sonorell
