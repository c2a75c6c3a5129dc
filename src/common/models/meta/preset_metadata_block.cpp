/*
 * Builds the meta object of a preset file from its version and a fixed type text.
 */
#include "common/models/meta/preset_metadata_block.h"

#include <nlohmann/json.hpp>

namespace sonorell {

Json PresetMetadataBlock::toJson() const
{
    Json json = Json::object();
    json["type"] = "preset";
    json["version"] = m_version;
    return json;
}

} // namespace sonorell
