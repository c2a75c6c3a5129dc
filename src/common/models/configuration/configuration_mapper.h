#pragma once

#include "common/models/app_playback_config/app_playback_config_mapper.h"
#include "common/models/configuration/configuration_asset.h"
#include "common/models/configuration/configuration_schema.h"
#include "common/models/i_mapper.h"
#include "common/models/target_curves/target_curves_mapper.h"

namespace sonorell {

class ConfigurationMapper : public IMapper<ConfigurationAsset, ConfigurationSchema> {
public:
    // The id lower-cased; a stored configuration without playback or curves fails with
    // ArgumentError; the kind read back from its back-end text.
    ConfigurationAsset mapToA(const ConfigurationSchema& schema) const override;
    // The kind stored as its back-end text ("SRConfig").
    ConfigurationSchema mapToB(const ConfigurationAsset& asset) const override;

private:
    AppPlaybackConfigMapper m_appPlaybackConfigMapper;
    TargetCurvesMapper m_targetCurvesMapper;
};

} // namespace sonorell
