/*
 * Ties the shared button mapper to the sound button's model and record types.
 */
#pragma once

#include "common/models/config/button_config_mapper.h"
#include "common/models/sound_config/sound_config.h"
#include "common/models/sound_config/sound_config_schema.h"

namespace sonorell {

class SoundConfigMapper : public ButtonConfigMapper<SoundConfig, SoundConfigSchema> { };

} // namespace sonorell
