/*
 * Copies the situation labels between the preset's immutable form and the stored one, without
 * changing or checking them.
 */
#pragma once

#include "common/models/i_mapper.h"
#include "common/models/situation_mapping_config/situation_mapping_config.h"
#include "common/models/situation_mapping_config/situation_mapping_config_schema.h"

namespace sonorell {

class SituationMappingConfigMapper : public IMapper<SituationMappingConfig, SituationMappingConfigSchema> {
public:
    SituationMappingConfig mapToA(const SituationMappingConfigSchema& schema) const override
    {
        // The three labels share one type, so the compiler would not notice a swap; the order must
        // match the constructor: relaxed, mystical, combat.
        return SituationMappingConfig(schema.relaxed(), schema.mystical(), schema.combat());
    }
    SituationMappingConfigSchema mapToB(const SituationMappingConfig& model) const override
    {
        return SituationMappingConfigSchema(model.relaxed(), model.mystical(), model.combat());
    }
};

} // namespace sonorell
