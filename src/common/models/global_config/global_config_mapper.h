/*
 * Hands the alias and the optional label of a global entry between model and stored record, in
 * both directions without a check or default of its own, so an absent label is passed on as
 * absent.
 */
#pragma once

#include "common/models/global_config/global_config.h"
#include "common/models/global_config/global_config_schema.h"
#include "common/models/i_mapper.h"

namespace sonorell {

class GlobalConfigMapper : public IMapper<GlobalConfig, GlobalConfigSchema> {
public:
    GlobalConfig mapToA(const GlobalConfigSchema& schema) const override
    {
        return GlobalConfig(schema.aliasProductionCode(), schema.displayName());
    }
    GlobalConfigSchema mapToB(const GlobalConfig& model) const override
    {
        return GlobalConfigSchema(model.aliasProductionCode(), model.displayName());
    }
};

} // namespace sonorell
