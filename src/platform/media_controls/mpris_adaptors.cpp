/*
 * Connects the D-Bus side of the media controls to the session. Property reads are answered from
 * the session's present state, and method calls become a MediaAction passed to its request(),
 * which drops what the shown controls do not offer. The adaptors hold no play state themselves, so
 * there is nothing here to keep in step.
 */
#include "platform/media_controls/mpris_adaptors.h"

#include "platform/media_controls/mpris_media_session.h"

namespace sonorell {

MprisRootAdaptor::MprisRootAdaptor(MprisMediaSession* session)
    : QDBusAbstractAdaptor(session)
{
}

// The session is both the QObject parent, which owns the adaptor, and the source of its answers.
MprisPlayerAdaptor::MprisPlayerAdaptor(MprisMediaSession* session)
    : QDBusAbstractAdaptor(session)
    , m_session(session)
{
}

QString MprisPlayerAdaptor::playbackStatus() const
{
    return m_session->playbackStatus();
}

QVariantMap MprisPlayerAdaptor::metadata() const
{
    return m_session->metadata();
}

bool MprisPlayerAdaptor::canGoNext() const
{
    return m_session->playbackState().offers(MediaAction::skipToNext);
}

bool MprisPlayerAdaptor::canGoPrevious() const
{
    return m_session->playbackState().offers(MediaAction::skipToPrevious);
}

bool MprisPlayerAdaptor::canPlay() const
{
    return m_session->playbackState().offersPlayPause();
}

// Same answer as canPlay: the two are one switch, so both change together.
bool MprisPlayerAdaptor::canPause() const
{
    return m_session->playbackState().offersPlayPause();
}

void MprisPlayerAdaptor::Play()
{
    m_session->request(MediaAction::play);
}

void MprisPlayerAdaptor::Pause()
{
    m_session->request(MediaAction::pause);
}

void MprisPlayerAdaptor::PlayPause()
{
    // The toggle is resolved here from the current state, as the session's commands know only play
    // and pause.
    m_session->request(m_session->playbackState().playing ? MediaAction::pause : MediaAction::play);
}

// The soundboard keeps its place when it stops, so a stop is a pause.
void MprisPlayerAdaptor::Stop()
{
    m_session->request(MediaAction::pause);
}

void MprisPlayerAdaptor::Next()
{
    m_session->request(MediaAction::skipToNext);
}

void MprisPlayerAdaptor::Previous()
{
    m_session->request(MediaAction::skipToPrevious);
}

} // namespace sonorell
