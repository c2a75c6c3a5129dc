#pragma once

#include "common/entities/music.h"
#include "utils/invocation_location/invocation_location.h"

#include <QString>

#include <memory>
#include <source_location>

namespace sonorell {

class AudioServiceEvent : public SRBaseEvent {
protected:
    AudioServiceEvent(const char* typeName, const std::source_location& creator)
        : SRBaseEvent(QStringLiteral("Bloc:AudioServiceBloc"), typeName, creator)
    {
    }
};

// Connects the media handler to the operating system's media controls; sent once at start.
class AudioServiceInit final : public AudioServiceEvent {
public:
    static constexpr const char* kTypeName = "AudioServiceInit";
    explicit AudioServiceInit(std::source_location creator = std::source_location::current())
        : AudioServiceEvent(kTypeName, creator)
    {
    }
};

class AudioServicePlay final : public AudioServiceEvent {
public:
    static constexpr const char* kTypeName = "AudioServicePlay";
    explicit AudioServicePlay(std::source_location creator = std::source_location::current())
        : AudioServiceEvent(kTypeName, creator)
    {
    }
};

class AudioServicePause final : public AudioServiceEvent {
public:
    static constexpr const char* kTypeName = "AudioServicePause";
    explicit AudioServicePause(std::source_location creator = std::source_location::current())
        : AudioServiceEvent(kTypeName, creator)
    {
    }
};

// Ends the media session when the soundboard goes away.
class AudioServiceShutdown final : public AudioServiceEvent {
public:
    static constexpr const char* kTypeName = "AudioServiceShutdown";
    explicit AudioServiceShutdown(std::source_location creator = std::source_location::current())
        : AudioServiceEvent(kTypeName, creator)
    {
    }
};

// The handler's playing flag changed (or was published again).
class AudioServicePlaybackStateUpdated final : public AudioServiceEvent {
public:
    static constexpr const char* kTypeName = "AudioServicePlaybackStateUpdated";
    explicit AudioServicePlaybackStateUpdated(
        bool playing, std::source_location creator = std::source_location::current())
        : AudioServiceEvent(kTypeName, creator)
        , playing(playing)
    {
    }

    bool playing;
};

// What the soundboard plays changed: the media controls show `id`, the situation's text as album
// and the music's name as title.
class AudioServiceMvpInfoUpdated final : public AudioServiceEvent {
public:
    static constexpr const char* kTypeName = "AudioServiceMvpInfoUpdated";
    AudioServiceMvpInfoUpdated(QString id, QString situation, std::shared_ptr<const Music> music = nullptr,
        std::source_location creator = std::source_location::current())
        : AudioServiceEvent(kTypeName, creator)
        , id(std::move(id))
        , situation(std::move(situation))
        , music(std::move(music))
    {
    }

    QString id;
    QString situation;
    // None when no music plays.
    std::shared_ptr<const Music> music;
};

// The previous button of the media controls.
class AudioServicePrevious final : public AudioServiceEvent {
public:
    static constexpr const char* kTypeName = "AudioServicePrevious";
    explicit AudioServicePrevious(std::source_location creator = std::source_location::current())
        : AudioServiceEvent(kTypeName, creator)
    {
    }
};

// The next button of the media controls.
class AudioServiceNext final : public AudioServiceEvent {
public:
    static constexpr const char* kTypeName = "AudioServiceNext";
    explicit AudioServiceNext(std::source_location creator = std::source_location::current())
        : AudioServiceEvent(kTypeName, creator)
    {
    }
};

} // namespace sonorell
