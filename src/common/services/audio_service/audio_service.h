#pragma once

#include "common/services/audio_service/default_audio_handler.h"
#include "platform/media_controls/i_media_session.h"

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

namespace sonorell {

// The media service: connects the program's media handler to the operating system's media
// controls. The session shows the handler's play state and item as they change, and its
// buttons call the handler. One session exists for the process.
class AudioService {
public:
    using HandlerBuilder = std::function<std::shared_ptr<DefaultAudioHandler>()>;
    using SessionFactory = std::function<std::unique_ptr<IMediaSession>()>;

    // Makes the session on the first call, from `sessionFactory` or else the platform's, and
    // connects the handler that `builder` gives; the same handler again changes nothing.
    static QCoro::Task<std::shared_ptr<DefaultAudioHandler>> init(
        HandlerBuilder builder, SessionFactory sessionFactory = {});

    // The session of init(), or none before it.
    static IMediaSession* session();

    // Tests only: back to a fresh process (the session and its connection are dropped).
    static void resetForTesting();
};

} // namespace sonorell
