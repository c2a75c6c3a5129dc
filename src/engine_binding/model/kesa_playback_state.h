#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace sonorell {

// A playback's state as the engine reports it; the value is the engine's code.
enum class KesaPlaybackState : std::int32_t {
    stopped = 0,
    starting = 1,
    playing = 2,
    stopping = 3,
    // Also the state of a playback before its first report.
    undefined = 4,
};

// "KesaPlaybackState.<name>"
QString toString(KesaPlaybackState state);

// Nothing for a code outside 0 to 4.
std::optional<KesaPlaybackState> kesaPlaybackStateFromCode(std::int32_t code);

} // namespace sonorell
