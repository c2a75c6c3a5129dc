/*
 * Makes a sound button either from a preset document or from an installed alias. Both ways end in
 * the same constructor.
 */
#include "common/models/sound_config/sound_config.h"

#include "common/models/config/config_json.h"
#include "common/models/json_record.h"

#include <nlohmann/json.hpp>

namespace sonorell {

namespace {

constexpr std::string_view kSoundConfigBlock = "sounds";

} // namespace

SoundConfig SoundConfig::fromJson(const Json& json)
{
    return JsonRecord::read(json, [&] {
        JsonRecord::requireObject(json, kSoundConfigBlock);
        // Read into locals because C++ leaves the order of argument evaluation open. This way a
        // broken code is reported before a broken index, and the label comes last.
        QString aliasProductionCode = ConfigJson::aliasProductionCode(json, kSoundConfigBlock);
        const int buttonIndex = getJsonField<int>(json, "buttonIndex", kSoundConfigBlock);
        return SoundConfig(std::move(aliasProductionCode), buttonIndex,
            getJsonOptionalField<QString>(json, "displayName", kSoundConfigBlock));
    });
}

SoundConfig SoundConfig::fromLinkedAlias(int buttonIndex, const Alias& alias)
{
    return SoundConfig(alias.aliasModel().aliasProductionCode(), buttonIndex, alias.aliasModel().name());
}

} // namespace sonorell
