/*
 * Binds the shared button mapper to the location button's model and stored type, adding nothing of
 * its own.
 */
#pragma once

#include "common/models/config/button_config_mapper.h"
#include "common/models/local_config/local_config.h"
#include "common/models/local_config/local_config_schema.h"

namespace sonorell {

class LocalConfigMapper : public ButtonConfigMapper<LocalConfig, LocalConfigSchema> { };

} // namespace sonorell
