/*
 * Maps a media button to its stored callback and runs it if the shown state allows.
 */
#include "platform/media_controls/media_session_commands.h"

namespace sonorell {

void MediaSessionCommands::run(MediaAction action, const PlaybackState& shown) const
{
    // A pointer to the chosen member, which avoids copying the std::function.
    const std::function<void()>* command = nullptr;
    switch (action) {
    case MediaAction::play:
        command = &play;
        break;
    case MediaAction::pause:
        command = &pause;
        break;
    case MediaAction::skipToNext:
        command = &skipToNext;
        break;
    case MediaAction::skipToPrevious:
        command = &skipToPrevious;
        break;
    }
    // With only a Pause button shown, play is accepted too, while skipToNext needs its own button.
    const bool offered = action == MediaAction::play || action == MediaAction::pause ? shown.offersPlayPause()
                                                                                     : shown.offers(action);
    // An unset command is skipped, since calling an empty std::function throws.
    if (offered && *command) {
        (*command)();
    }
}

} // namespace sonorell
