#pragma once

#include <chrono>

namespace sonorell {

class AudioServiceBloc;

// What the application does when it detaches, whatever page is shown: it stops the engine's audio
// device (a failure is logged and the work goes on) and shuts the media session down. It runs while the
// event loop is ending, so it waits for the shutdown in a local loop instead of leaving a task
// behind that nobody would run; the wait is capped so that a stuck session cannot hold the
// process.
void runDetachShutdown(
    AudioServiceBloc* audioService, std::chrono::milliseconds limit = std::chrono::milliseconds(5000));

} // namespace sonorell
