#pragma once

#include "platform/media_controls/media_item.h"
#include "platform/media_controls/media_session_commands.h"
#include "platform/media_controls/playback_state.h"

#include <optional>

#include <qcoro/qcorotask.h>

namespace sonorell {

// The program's entry in the operating system's media controls. Where the platform offers no
// media controls the session says so once in the log and otherwise does nothing: playing must
// never depend on the desktop.
class IMediaSession {
public:
    virtual ~IMediaSession() = default;

    // Makes the session known to the operating system; the commands arrive from then on.
    virtual QCoro::Task<void> start(MediaSessionCommands commands) = 0;
    virtual void showPlaybackState(const PlaybackState& state) = 0;
    virtual void showMediaItem(const std::optional<MediaItem>& item) = 0;
};

} // namespace sonorell
