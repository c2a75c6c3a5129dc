#pragma once

#include "common/utils/enum_support.h"

namespace sonorell {

// Whether the transport advances through the playlist or keeps the current music.
// Text form "MusicRepeatMode.<name>".
SR_ENUM(MusicRepeatMode, single, playlist)

} // namespace sonorell
