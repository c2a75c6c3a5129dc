/*
 * Value types for what the audio service holder can publish: one class per condition, joined at
 * the end in one variant so that a reader picks the case by type. Each state hands its type name
 * and its place of creation through the shared base, which adds the holder's label. The play,
 * pause and skip states carry no data of their own; the error state also takes an exception.
 */
#pragma once

#include "common/exception_handling/error_state_mixin.h"
#include "utils/invocation_location/invocation_location.h"

#include <exception>
#include <source_location>
#include <variant>

namespace sonorell {

class AudioServiceState : public SRBaseState {
protected:
    // Protected, so that only the concrete states can be made. The label is fixed here, which
    // keeps it the same for each of them.
    AudioServiceState(const char* typeName, const std::source_location& creator)
        : SRBaseState(QStringLiteral("Bloc:AudioServiceBloc"), typeName, creator)
    {
    }
};

// Before init and after shutdown.
class AudioServiceUninitializedState final : public AudioServiceState {
public:
    static constexpr const char* kTypeName = "AudioServiceUninitializedState";
    // The default argument is evaluated at the call, so the place recorded is that of the code
    // making the state. A helper that makes states for others must pass its own caller's location
    // on, or they would all point to the helper.
    explicit AudioServiceUninitializedState(std::source_location creator = std::source_location::current())
        : AudioServiceState(kTypeName, creator)
    {
    }
};

class AudioServicePausedState final : public AudioServiceState {
public:
    static constexpr const char* kTypeName = "AudioServicePausedState";
    explicit AudioServicePausedState(std::source_location creator = std::source_location::current())
        : AudioServiceState(kTypeName, creator)
    {
    }
};

class AudioServicePlayingState final : public AudioServiceState {
public:
    static constexpr const char* kTypeName = "AudioServicePlayingState";
    explicit AudioServicePlayingState(std::source_location creator = std::source_location::current())
        : AudioServiceState(kTypeName, creator)
    {
    }
};

// The media controls asked to skip back.
class AudioServicePreviousState final : public AudioServiceState {
public:
    static constexpr const char* kTypeName = "AudioServicePreviousState";
    explicit AudioServicePreviousState(std::source_location creator = std::source_location::current())
        : AudioServiceState(kTypeName, creator)
    {
    }
};

// The media controls asked to skip forward.
class AudioServiceNextState final : public AudioServiceState {
public:
    static constexpr const char* kTypeName = "AudioServiceNextState";
    explicit AudioServiceNextState(std::source_location creator = std::source_location::current())
        : AudioServiceState(kTypeName, creator)
    {
    }
};

// A failure of the media service or of the album art; making it reports the error.
class AudioServiceErrorState final : public AudioServiceState, public SRErrorStateMixin {
public:
    static constexpr const char* kTypeName = "AudioServiceErrorState";
    explicit AudioServiceErrorState(
        std::exception_ptr error, std::source_location creator = std::source_location::current())
        : AudioServiceState(kTypeName, creator)
    {
        // Runs in the body, when both bases are already built, so the mixin is ready to take the
        // error.
        setError(std::move(error));
    }
};

using AudioServiceStates = std::variant<AudioServiceUninitializedState, AudioServicePausedState,
    AudioServicePlayingState, AudioServicePreviousState, AudioServiceNextState, AudioServiceErrorState>;

} // namespace sonorell
