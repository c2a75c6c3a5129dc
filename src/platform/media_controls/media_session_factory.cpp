/*
 * Picks the media session class at compile time: the Windows one on Windows, the MPRIS one on
 * every other platform. The caller owns the returned session, which still has to be started.
 */
#include "platform/media_controls/media_session_factory.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include "platform/media_controls/windows_media_session.h"
#else
#include "platform/media_controls/mpris_media_session.h"
#endif

namespace sonorell {

std::unique_ptr<IMediaSession> createPlatformMediaSession()
{
#ifdef Q_OS_WIN
    return std::make_unique<WindowsMediaSession>();
#else
    return std::make_unique<MprisMediaSession>();
#endif
}

} // namespace sonorell
