#pragma once

#include "common/models/i_mapper.h"
#include "common/models/preset_data/preset_data.h"
#include "common/models/preset_data/preset_data_schema.h"

namespace sonorell {

// Maps stored presets to PresetData and back.
class IPresetDataMapper : public IMapper<PresetData, PresetDataSchema> { };

} // namespace sonorell
