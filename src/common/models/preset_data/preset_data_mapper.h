#pragma once

#include "common/models/global_config/global_config_mapper.h"
#include "common/models/local_config/local_config_mapper.h"
#include "common/models/preset_data/i_preset_data_mapper.h"
#include "common/models/scene_config/scene_config_mapper.h"
#include "common/models/situation_mapping_config/situation_mapping_config_mapper.h"
#include "common/models/sound_config/sound_config_mapper.h"
#include "common/models/special_config/special_config_mapper.h"

namespace sonorell {

// A stored preset and its model. Ids come back in lower case; every list is mapped element by
// element into new objects, so neither side shares anything with the other. A special of an
// unknown type or a scene without parameters fails mapToA.
class PresetDataMapper : public IPresetDataMapper {
public:
    PresetData mapToA(const PresetDataSchema& schema) const override;
    PresetDataSchema mapToB(const PresetData& presetData) const override;

private:
    LocalConfigMapper m_localConfigMapper;
    GlobalConfigMapper m_globalConfigMapper;
    SoundConfigMapper m_soundConfigMapper;
    SceneConfigMapper m_sceneConfigMapper;
    SpecialConfigMapper m_specialConfigMapper;
    SituationMappingConfigMapper m_situationMappingConfigMapper;
};

} // namespace sonorell
