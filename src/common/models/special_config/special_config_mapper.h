#pragma once

#include "common/models/i_mapper.h"
#include "common/models/special_config/special_config.h"
#include "common/models/special_config/special_config_schema.h"

namespace sonorell {

// Stored types are matched ignoring case and written back as the exact name.
class SpecialConfigMapper : public IMapper<SpecialConfig, SpecialConfigSchema> {
public:
    SpecialConfig mapToA(const SpecialConfigSchema& schema) const override
    {
        return SpecialConfig(
            schema.aliasProductionCode(), parseSpecialType(schema.type(), Qt::CaseInsensitive));
    }
    SpecialConfigSchema mapToB(const SpecialConfig& model) const override
    {
        return SpecialConfigSchema(model.aliasProductionCode(), specialTypeName(model.type()));
    }
};

} // namespace sonorell
