/*
 * Wraps the error that stopped playback, and for local playback also the location. The original is
 * held as an exception_ptr, which keeps it alive and lets a handler rethrow it with its own type.
 */
#pragma once

#include "common/exception_handling/base_exception.h"

namespace sonorell {

class PlaybackException : public ExceptionBase {
public:
    explicit PlaybackException(std::exception_ptr cause) : m_cause(std::move(cause)) {}
    SR_EXCEPTION_ROOT(PlaybackException)
    SR_PLAIN_EXCEPTION_TEXT
    const std::exception_ptr& cause() const { return m_cause; }

private:
    std::exception_ptr m_cause;
};

class LocalPlaybackException : public PlaybackException {
    SR_EXCEPTION_TYPE(LocalPlaybackException, PlaybackException)
public:
    LocalPlaybackException(std::exception_ptr cause, QString location)
        : PlaybackException(std::move(cause)), m_location(std::move(location))
    {
    }
    // Asks errorText for the cause on each call, so the text follows the wrapped error and no
    // second copy of it is stored.
    QString toString() const override
    {
        return QStringLiteral("LocalPlaybackException:") + m_location + errorText(cause());
    }
    const QString& location() const { return m_location; }

private:
    QString m_location;
};

} // namespace sonorell
