#pragma once

#include "common/utils/enum_support.h"

namespace sonorell {

// What a check looks at: aliases or the asset variants of one kind. Printed
// "HealthCheckEntityType.x".
SR_ENUM(
    HealthCheckEntityType, alias, global, local, music, sound, preset, skin, meta, srmap, universe, srconfig)

} // namespace sonorell
