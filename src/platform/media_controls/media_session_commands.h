#pragma once

#include "platform/media_controls/playback_state.h"

#include <functional>

namespace sonorell {

// What the buttons of the operating system's media controls ask for.
struct MediaSessionCommands {
    std::function<void()> play;
    std::function<void()> pause;
    std::function<void()> skipToNext;
    std::function<void()> skipToPrevious;

    // Runs the command of `action` when the shown state offers its button: a button the controls
    // do not show has no effect.
    void run(MediaAction action, const PlaybackState& shown) const;
};

} // namespace sonorell
