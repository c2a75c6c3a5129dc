#pragma once

#include "common/utils/enum_support.h"

namespace sonorell {

// Why a package is downloaded; text form "DownloadReason.install".
SR_ENUM(DownloadReason, install, update, repair)

SR_ENUM(AssetSyncResultState, success, failedInsufficientSpace)

} // namespace sonorell
