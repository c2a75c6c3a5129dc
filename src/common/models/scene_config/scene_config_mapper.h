#pragma once

#include "common/models/i_mapper.h"
#include "common/models/scene_config/scene_config.h"
#include "common/models/scene_config/scene_config_schema.h"

namespace sonorell {

// A stored scene must have parameters; one without fails the mapping.
class SceneConfigMapper : public IMapper<SceneConfig, SceneConfigSchema> {
public:
    SceneConfig mapToA(const SceneConfigSchema& schema) const override;
    SceneConfigSchema mapToB(const SceneConfig& model) const override;
};

} // namespace sonorell
