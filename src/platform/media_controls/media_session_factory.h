#pragma once

#include "platform/media_controls/i_media_session.h"

#include <memory>

namespace sonorell {

// The media controls of the platform the program runs on.
std::unique_ptr<IMediaSession> createPlatformMediaSession();

} // namespace sonorell
