#pragma once

#include "common/models/special_config/special_config.h"

#include <vector>

namespace sonorell {

class ConstantsGlobal {
public:
    // The special buttons a preset gets when it has none: win music "XLNV02-A1", then lose music
    // "RWKC05-A1". Built on first use, shared by every preset that takes them.
    static const std::vector<SpecialConfigRef>& defaultSpecial();
};

} // namespace sonorell
