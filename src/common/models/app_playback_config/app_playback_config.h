#pragma once

#include "common/constants/defaults.h"
#include "common/json/json_fields.h"
#include "common/models/config/config.h"

#include <optional>

namespace sonorell {

// The playback block of the configuration asset and its six parts. All are immutable values;
// durations and intervals are milliseconds, shuffle periods seconds. A reader with a default
// takes it only for an absent key: null, a real or a text fails with
// UnexceptedFieldTypeException. Zero or negative values are taken as they stand; whoever turns
// them into timer periods guards against them.

// What the two location transitions share: one duration.
class AppPlaybackTransitionsConfig : public Config {
public:
    qint64 duration() const { return m_duration; }

    // {"duration": n}.
    Json toJson() const;

protected:
    explicit AppPlaybackTransitionsConfig(qint64 duration)
        : m_duration(duration)
    {
    }

    static qint64 readDuration(const Json& json, std::string_view blockName, qint64 defaultDuration);

private:
    qint64 m_duration;
};

// The fade of a location change by a tap, and the longest wait before the new location is selected.
class AppPlaybackDecisiveTransitionsConfig : public AppPlaybackTransitionsConfig {
public:
    explicit AppPlaybackDecisiveTransitionsConfig(
        qint64 duration = PlaybackDefaults::decisiveTransitionsDuration)
        : AppPlaybackTransitionsConfig(duration)
    {
    }

    // "duration", 4000 when absent.
    static AppPlaybackDecisiveTransitionsConfig fromJson(const Json& json);
    static AppPlaybackDecisiveTransitionsConfig defaults() { return AppPlaybackDecisiveTransitionsConfig(); }

    bool operator==(const AppPlaybackDecisiveTransitionsConfig& other) const
    {
        return duration() == other.duration();
    }
};

// The same for a change by a long press.
class AppPlaybackIndecisiveTransitionsConfig : public AppPlaybackTransitionsConfig {
public:
    explicit AppPlaybackIndecisiveTransitionsConfig(
        qint64 duration = PlaybackDefaults::indecisiveTransitionsDuration)
        : AppPlaybackTransitionsConfig(duration)
    {
    }

    // "duration", 15000 when absent.
    static AppPlaybackIndecisiveTransitionsConfig fromJson(const Json& json);
    static AppPlaybackIndecisiveTransitionsConfig defaults()
    {
        return AppPlaybackIndecisiveTransitionsConfig();
    }

    bool operator==(const AppPlaybackIndecisiveTransitionsConfig& other) const
    {
        return duration() == other.duration();
    }
};

// How long the playlist stays on one music entry, by the id of the current situation.
class AppPlaybackShuffleConfig : public Config {
public:
    explicit AppPlaybackShuffleConfig(ShuffleDurations durations = PlaybackDefaults::shuffleDurations())
        : m_durations(std::move(durations))
    {
    }

    // "durations": a required list of objects, each with a required text "situation" and a
    // required integer "duration". A repeated situation keeps its first position and takes the
    // later duration; an empty list gives an empty map.
    static AppPlaybackShuffleConfig fromJson(const Json& json);
    static AppPlaybackShuffleConfig defaults() { return AppPlaybackShuffleConfig(); }

    const ShuffleDurations& durations() const { return m_durations; }

    // {"durations": [{"situation": id, "duration": n}, ...]} in map order.
    Json toJson() const;

    bool operator==(const AppPlaybackShuffleConfig& other) const { return m_durations == other.m_durations; }

private:
    ShuffleDurations m_durations;
};

// What smoothing and stack volume share: a ramp over a duration, recomputed every interval.
class AppPlaybackRampConfig : public Config {
public:
    qint64 duration() const { return m_duration; }
    qint64 interval() const { return m_interval; }

    // {"duration": n, "interval": n}.
    Json toJson() const;

protected:
    AppPlaybackRampConfig(qint64 duration, qint64 interval)
        : m_duration(duration)
        , m_interval(interval)
    {
    }

    bool equalValues(const AppPlaybackRampConfig& other) const
    {
        return m_duration == other.m_duration && m_interval == other.m_interval;
    }

private:
    qint64 m_duration;
    qint64 m_interval;
};

// The ramp of intensity and mood changes of the music and location layers.
class AppPlaybackSmoothingConfig : public AppPlaybackRampConfig {
public:
    explicit AppPlaybackSmoothingConfig(qint64 duration = PlaybackDefaults::smoothingDuration,
        qint64 interval = PlaybackDefaults::smoothingInterval)
        : AppPlaybackRampConfig(duration, interval)
    {
    }

    // "duration" and "interval", 2000 and 50 when absent.
    static AppPlaybackSmoothingConfig fromJson(const Json& json);
    static AppPlaybackSmoothingConfig defaults() { return AppPlaybackSmoothingConfig(); }

    bool operator==(const AppPlaybackSmoothingConfig& other) const { return equalValues(other); }
};

// The ramp of a playback stack's volume.
class AppPlaybackStackVolumeConfig : public AppPlaybackRampConfig {
public:
    explicit AppPlaybackStackVolumeConfig(qint64 duration = PlaybackDefaults::stackVolumeDuration,
        qint64 interval = PlaybackDefaults::stackVolumeInterval)
        : AppPlaybackRampConfig(duration, interval)
    {
    }

    // "duration" and "interval" both required integers: a present object has no defaults. Any
    // failure becomes SRWrappedException with the object's text.
    static AppPlaybackStackVolumeConfig fromJson(const Json& json);
    static AppPlaybackStackVolumeConfig defaults() { return AppPlaybackStackVolumeConfig(); }

    bool operator==(const AppPlaybackStackVolumeConfig& other) const { return equalValues(other); }
};

// How many location and music selections may overlap. Either may be absent, even in a loaded
// configuration; every reader then takes 3 for locations and 2 for music.
class AppPlaybackMaxAmountConfig : public Config {
public:
    explicit AppPlaybackMaxAmountConfig(std::optional<qint64> locals = PlaybackDefaults::maxAmountLocals,
        std::optional<qint64> music = PlaybackDefaults::maxAmountMusic)
        : m_locals(locals)
        , m_music(music)
    {
    }

    // "locals" and "music", each an integer, null or absent. Any failure becomes
    // SRWrappedException with the object's text.
    static AppPlaybackMaxAmountConfig fromJson(const Json& json);
    static AppPlaybackMaxAmountConfig defaults() { return AppPlaybackMaxAmountConfig(); }

    const std::optional<qint64>& locals() const { return m_locals; }
    const std::optional<qint64>& music() const { return m_music; }

    // {"locals": n or null, "music": n or null}.
    Json toJson() const;

    bool operator==(const AppPlaybackMaxAmountConfig& other) const
    {
        return m_locals == other.m_locals && m_music == other.m_music;
    }

private:
    std::optional<qint64> m_locals;
    std::optional<qint64> m_music;
};

class AppPlaybackConfig : public Config {
public:
    AppPlaybackConfig(AppPlaybackDecisiveTransitionsConfig decisiveTransitions,
        AppPlaybackIndecisiveTransitionsConfig indecisiveTransitions, AppPlaybackShuffleConfig shuffle,
        AppPlaybackSmoothingConfig smoothing, AppPlaybackStackVolumeConfig stackVolume,
        AppPlaybackMaxAmountConfig maxAmount);

    // The "playback" object: the five objects before "maxAmount" are required; "maxAmount"
    // absent or null gives locals 3 and music 2.
    static AppPlaybackConfig fromJson(const Json& json);
    // The six built-in parts.
    static AppPlaybackConfig defaults();

    const AppPlaybackDecisiveTransitionsConfig& decisiveTransitions() const { return m_decisiveTransitions; }
    const AppPlaybackIndecisiveTransitionsConfig& indecisiveTransitions() const
    {
        return m_indecisiveTransitions;
    }
    const AppPlaybackShuffleConfig& shuffle() const { return m_shuffle; }
    const AppPlaybackSmoothingConfig& smoothing() const { return m_smoothing; }
    const AppPlaybackStackVolumeConfig& stackVolume() const { return m_stackVolume; }
    const AppPlaybackMaxAmountConfig& maxAmount() const { return m_maxAmount; }

    // The six parts' objects under their field names.
    Json toJson() const;

    bool operator==(const AppPlaybackConfig& other) const;

private:
    AppPlaybackDecisiveTransitionsConfig m_decisiveTransitions;
    AppPlaybackIndecisiveTransitionsConfig m_indecisiveTransitions;
    AppPlaybackShuffleConfig m_shuffle;
    AppPlaybackSmoothingConfig m_smoothing;
    AppPlaybackStackVolumeConfig m_stackVolume;
    AppPlaybackMaxAmountConfig m_maxAmount;
};

} // namespace sonorell
