#pragma once

#include "common/utils/enum_support.h"

namespace sonorell {

// `collecting` until a collection ran; then `show` when a banner waits, else `disabled`
// (at once without a usable banner host); `confirmed` once the last banner was seen.
SR_ENUM(SRBannerActiveStates, collecting, show, disabled, confirmed)

} // namespace sonorell
