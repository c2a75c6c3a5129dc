#pragma once

#include "common/exception_handling/base_exception.h"
#include "utils/bloc/state_holder.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace sonorell {

enum class AudioFilePlayerState { stopped, playing, paused };

// What the player reported when it could not play a file.
class AudioFilePlayerException : public SRException {
    SR_EXCEPTION_TYPE(AudioFilePlayerException, SRException)

public:
    using SRException::SRException;
};

// Plays one audio file on disk at a time, outside the engine, for catalogue previews.
class IAudioFilePlayer {
public:
    virtual ~IAudioFilePlayer() = default;

    // Replaces what is playing. Ends once the file plays; a file the player cannot play fails
    // with AudioFilePlayerException carrying the player's message. `volume` is clamped to 0..1.
    virtual QCoro::Task<void> play(QString filePath, double volume) = 0;
    virtual void stop() = 0;
    // Releases the player; play and stop fail afterwards.
    virtual void dispose() = 0;
    // Every change of the player's state, from the event loop.
    virtual const StateHolder<AudioFilePlayerState>& states() const = 0;
};

} // namespace sonorell
