#pragma once

#include "common/exception_handling/exceptions/playback_exceptions.h"
#include "common/services/local_playback/i_command.h"
#include "engine_binding/kesa_event_stream.h"

#include <memory>

namespace sonorell {

// Runs the location commands one after another.
class ILocalPlaybackCommandPipeline {
public:
    virtual ~ILocalPlaybackCommandPipeline() = default;

    virtual void add(std::shared_ptr<ICommand> command) = 0;
    virtual void start() = 0;
    // Drops waiting commands and cuts tracked waits short.
    virtual void clear() = 0;
    virtual void dispose() = 0;
    // Each failed command, delivered on a later turn of the event loop.
    virtual KesaEventStream<LocalPlaybackException> exceptionStream() const = 0;
};

} // namespace sonorell
