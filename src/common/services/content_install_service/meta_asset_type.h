#pragma once

#include "common/utils/enum_support.h"

namespace sonorell {

// The kind of meta package a meta application installs; the text is "MetaAssetType.<name>".
SR_ENUM(MetaAssetType, unknown, srmap, srconfig, universe)

} // namespace sonorell
