#pragma once

#include "common/models/i_mapper.h"
#include "common/models/universe/universe.h"
#include "common/models/universe/universe_schema.h"

namespace sonorell {

class UniverseMapper : public IMapper<Universe, UniverseSchema> {
public:
    // The stored id lower-cased; a tag list without "universe" tag is reported.
    Universe mapToA(const UniverseSchema& schema) const override;
    // A universe without id, display name or tag list cannot be stored: ArgumentError.
    UniverseSchema mapToB(const Universe& universe) const override;
};

} // namespace sonorell
