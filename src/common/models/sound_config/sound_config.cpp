#include "common/models/sound_config/sound_config.h"

#include "common/models/config/config_json.h"
#include "common/models/json_record.h"

#include <nlohmann/json.hpp>

namespace sonorell {

namespace {

constexpr std::string_view kBlock = "sounds";

} // namespace

SoundConfig SoundConfig::fromJson(const Json& json)
{
    return JsonRecord::read(json, [&] {
        JsonRecord::requireObject(json, kBlock);
        QString aliasProductionCode = ConfigJson::aliasProductionCode(json, kBlock);
        const int buttonIndex = getJsonField<int>(json, "buttonIndex", kBlock);
        return SoundConfig(std::move(aliasProductionCode), buttonIndex,
            getJsonOptionalField<QString>(json, "displayName", kBlock));
    });
}

SoundConfig SoundConfig::fromLinkedAlias(int buttonIndex, const Alias& alias)
{
    return SoundConfig(alias.aliasModel().aliasProductionCode(), buttonIndex, alias.aliasModel().name());
}

} // namespace sonorell
