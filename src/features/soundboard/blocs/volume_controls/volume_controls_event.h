/*
 * Defines the inputs of the volume holder as one variant. Five events carry new values from
 * outside, and the last one carries none: the holder queues it for itself after a change that
 * affects the mixed stacks.
 */
#pragma once

#include <variant>

namespace sonorell {

// Reports the usage event TriangleVolumeChanged when made.
class VolumeControlsMusicLocalGlobalVolumeChanged {
public:
    static constexpr const char* kTypeName = "VolumeControlsMusicLocalGlobalVolumeChanged";
    VolumeControlsMusicLocalGlobalVolumeChanged(double music, double local, double global);
    double music;
    double local;
    double global;
};

// Reports the usage event SoundVolumeChanged when made.
class VolumeControlsSoundVolumeChanged {
public:
    static constexpr const char* kTypeName = "VolumeControlsSoundVolumeChanged";
    explicit VolumeControlsSoundVolumeChanged(double volume);
    double volume;
};

// Affects all four stacks; unlike the mixer and sound events, it reports no usage.
class VolumeControlsMainVolumeChanged {
public:
    static constexpr const char* kTypeName = "VolumeControlsMainVolumeChanged";
    explicit VolumeControlsMainVolumeChanged(double volume)
        : volume(volume)
    {
    }
    double volume;
};

// Decides whether the global volume counts in the balance; repeating the current value has no
// effect.
class VolumeControlsGlobalsPlayingChanged {
public:
    static constexpr const char* kTypeName = "VolumeControlsGlobalsPlayingChanged";
    explicit VolumeControlsGlobalsPlayingChanged(bool playing)
        : playing(playing)
    {
    }
    bool playing;
};

// A change to playing makes the next stack update immediate instead of ramped.
class VolumeControlsPlaybackStateChanged {
public:
    static constexpr const char* kTypeName = "VolumeControlsPlaybackStateChanged";
    explicit VolumeControlsPlaybackStateChanged(bool playing)
        : playing(playing)
    {
    }
    bool playing;
};

// Its handler uses the state at the time it runs, so it must be added after the new state is
// published.
class VolumeControlsStackVolumeUpdated {
public:
    static constexpr const char* kTypeName = "VolumeControlsStackVolumeUpdated";
};

using VolumeControlsEvents = std::variant<VolumeControlsMusicLocalGlobalVolumeChanged,
    VolumeControlsSoundVolumeChanged, VolumeControlsMainVolumeChanged, VolumeControlsGlobalsPlayingChanged,
    VolumeControlsPlaybackStateChanged, VolumeControlsStackVolumeUpdated>;

} // namespace sonorell
