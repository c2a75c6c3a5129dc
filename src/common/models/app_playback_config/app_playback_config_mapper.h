#pragma once

#include "common/models/app_playback_config/app_playback_config.h"
#include "common/models/app_playback_config/app_playback_config_schema.h"
#include "common/models/i_mapper.h"

namespace sonorell {

class AppPlaybackConfigMapper : public IMapper<AppPlaybackConfig, AppPlaybackConfigSchema> {
public:
    // Every part or value that is not stored takes its built-in value, so both maximum amounts
    // are present afterwards. A stored situation without a duration at its position fails with
    // RangeError; a repeated situation keeps its first duration.
    AppPlaybackConfig mapToA(const AppPlaybackConfigSchema& schema) const override;
    // Absent maximum amounts stay absent.
    AppPlaybackConfigSchema mapToB(const AppPlaybackConfig& config) const override;
};

} // namespace sonorell
