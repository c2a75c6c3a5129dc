#pragma once

#include "common/constants/defaults.h"
#include "common/persistence/db_doc.h"
#include "common/persistence/db_schema.h"

#include <QStringList>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <vector>

namespace sonorell {

// The stored playback block, embedded in the stored configuration. Each part is optional; the
// mapper fills what is missing with the built-in values. A constructor argument left out takes
// the property's declared default; an optional property may also be given as none.

// The stored transition: one optional duration. Traits give the type name and the default.
template <typename Traits> class AppPlaybackTransitionsConfigSchema {
public:
    // No argument gives the traits' default, std::nullopt gives no duration, and a number gives
    // that number.
    explicit AppPlaybackTransitionsConfigSchema(std::optional<qint64> duration = Traits::defaultDuration)
        : m_duration(duration)
    {
    }

    static DbSchemaRef schema()
    {
        // Each instantiation has its own static, so the two kinds of transition are declared
        // separately. QString::fromLatin1 is needed because QStringLiteral takes only a literal.
        static const DbSchemaRef declaration = std::make_shared<const DbObjectSchema>(
            QString::fromLatin1(Traits::typeName), DbObjectKind::embedded,
            std::vector<DbProperty> {
                db::withDefault(db::integer(QStringLiteral("duration"), true), Traits::defaultDuration) });
        return declaration;
    }

    const std::optional<qint64>& duration() const { return m_duration; }
    // Setting none clears the duration; it does not bring back the default.
    void setDuration(std::optional<qint64> duration) { m_duration = duration; }

    nlohmann::ordered_json toDoc() const { return { { "duration", dbdoc::of(m_duration) } }; }
    static AppPlaybackTransitionsConfigSchema fromDoc(const nlohmann::ordered_json& doc)
    {
        // The argument is passed even when it is none, so the default applies only to objects
        // built without an argument.
        return AppPlaybackTransitionsConfigSchema(dbdoc::optInteger(doc, "duration"));
    }

    // None equals only none, so an object without a duration differs from one holding the default.
    bool operator==(const AppPlaybackTransitionsConfigSchema&) const = default;

private:
    std::optional<qint64> m_duration;
};

// Separate traits make the two transitions separate types, which cannot be assigned to or compared
// with each other despite their equal shape.
struct AppPlaybackDecisiveTransitionsTraits {
    static constexpr const char* typeName = "AppPlaybackDecisiveTransitionsConfigSchema";
    static constexpr qint64 defaultDuration = PlaybackDefaults::decisiveTransitionsDuration;
};
struct AppPlaybackIndecisiveTransitionsTraits {
    static constexpr const char* typeName = "AppPlaybackIndecisiveTransitionsConfigSchema";
    static constexpr qint64 defaultDuration = PlaybackDefaults::indecisiveTransitionsDuration;
};
using AppPlaybackDecisiveTransitionsConfigSchema
    = AppPlaybackTransitionsConfigSchema<AppPlaybackDecisiveTransitionsTraits>;
using AppPlaybackIndecisiveTransitionsConfigSchema
    = AppPlaybackTransitionsConfigSchema<AppPlaybackIndecisiveTransitionsTraits>;

// The shuffle map as two parallel lists: the situation id at a position has the duration in
// seconds at the same position.
class AppPlaybackShuffleConfigSchema {
public:
    // The list lengths are not compared here or in the setters. With situations {a, b} and
    // durations {30}, a has 30 and b has nothing, which surfaces only when the mapper raises
    // RangeError.
    explicit AppPlaybackShuffleConfigSchema(QStringList situations = {}, std::vector<qint64> durations = {})
        : m_situations(std::move(situations))
        , m_durations(std::move(durations))
    {
    }

    static DbSchemaRef schema();

    const QStringList& situations() const { return m_situations; }
    // The writable references allow edits in place, and an insertion or removal has to be made at
    // the same position in both lists. Removing only a from {a, b, c} with {10, 20, 30} leaves b
    // with 10 and c with 20.
    QStringList& situations() { return m_situations; }
    const std::vector<qint64>& durations() const { return m_durations; }
    std::vector<qint64>& durations() { return m_durations; }
    // Replaces one list and leaves the other as it is; when the length or order changes, call both
    // setters before the object is mapped or stored.
    void setSituations(QStringList situations) { m_situations = std::move(situations); }
    void setDurations(std::vector<qint64> durations) { m_durations = std::move(durations); }

    nlohmann::ordered_json toDoc() const;
    static AppPlaybackShuffleConfigSchema fromDoc(const nlohmann::ordered_json& doc);

    // Order counts: {a, b} with {10, 20} and {b, a} with {20, 10} hold the same pairs but are not
    // equal.
    bool operator==(const AppPlaybackShuffleConfigSchema&) const = default;

private:
    QStringList m_situations;
    std::vector<qint64> m_durations;
};

// The stored ramp: a required duration and interval. Traits give the type name and the defaults.
template <typename Traits> class AppPlaybackRampConfigSchema {
public:
    // A single argument sets the duration and leaves the interval at its default. Both are plain
    // numbers, so exchanging them compiles without a complaint.
    explicit AppPlaybackRampConfigSchema(
        qint64 duration = Traits::defaultDuration, qint64 interval = Traits::defaultInterval)
        : m_duration(duration)
        , m_interval(interval)
    {
    }

    static DbSchemaRef schema()
    {
        // Unlike the transition's duration, these properties are declared without the optional
        // flag, which matches the plain qint64 members: a ramp has no way to hold none.
        static const DbSchemaRef declaration = std::make_shared<const DbObjectSchema>(
            QString::fromLatin1(Traits::typeName), DbObjectKind::embedded,
            std::vector<DbProperty> {
                db::withDefault(db::integer(QStringLiteral("duration")), Traits::defaultDuration),
                db::withDefault(db::integer(QStringLiteral("interval")), Traits::defaultInterval) });
        return declaration;
    }

    qint64 duration() const { return m_duration; }
    qint64 interval() const { return m_interval; }
    void setDuration(qint64 duration) { m_duration = duration; }
    void setInterval(qint64 interval) { m_interval = interval; }

    nlohmann::ordered_json toDoc() const
    {
        // A duration of 500 and an interval of 50 become {"duration":500,"interval":50}.
        return { { "duration", m_duration }, { "interval", m_interval } };
    }
    static AppPlaybackRampConfigSchema fromDoc(const nlohmann::ordered_json& doc)
    {
        // Both values come from the document, so the constructor's defaults play no part in
        // reading.
        return AppPlaybackRampConfigSchema(dbdoc::integer(doc, "duration"), dbdoc::integer(doc, "interval"));
    }

    bool operator==(const AppPlaybackRampConfigSchema&) const = default;

private:
    qint64 m_duration;
    qint64 m_interval;
};

// As with the transitions, the traits keep the two ramps apart as types; typeName is also the name
// by which the outer block's schema refers to the part.
struct AppPlaybackSmoothingTraits {
    static constexpr const char* typeName = "AppPlaybackSmoothingConfigSchema";
    static constexpr qint64 defaultDuration = PlaybackDefaults::smoothingDuration;
    static constexpr qint64 defaultInterval = PlaybackDefaults::smoothingInterval;
};
struct AppPlaybackStackVolumeTraits {
    static constexpr const char* typeName = "AppPlaybackStackVolumeConfigSchema";
    static constexpr qint64 defaultDuration = PlaybackDefaults::stackVolumeDuration;
    static constexpr qint64 defaultInterval = PlaybackDefaults::stackVolumeInterval;
};
using AppPlaybackSmoothingConfigSchema = AppPlaybackRampConfigSchema<AppPlaybackSmoothingTraits>;
using AppPlaybackStackVolumeConfigSchema = AppPlaybackRampConfigSchema<AppPlaybackStackVolumeTraits>;

// The stored maximum amounts, each optional on its own: one may be none while the other holds a
// number.
class AppPlaybackMaxAmountConfigSchema {
public:
    // Leaving an argument out is not the same as passing none: given std::nullopt alone, locals is
    // none and music takes its default.
    explicit AppPlaybackMaxAmountConfigSchema(
        std::optional<qint64> locals = PlaybackDefaults::maxAmountLocals,
        std::optional<qint64> music = PlaybackDefaults::maxAmountMusic)
        : m_locals(locals)
        , m_music(music)
    {
    }

    static DbSchemaRef schema();

    const std::optional<qint64>& locals() const { return m_locals; }
    const std::optional<qint64>& music() const { return m_music; }
    void setLocals(std::optional<qint64> locals) { m_locals = locals; }
    void setMusic(std::optional<qint64> music) { m_music = music; }

    nlohmann::ordered_json toDoc() const;
    static AppPlaybackMaxAmountConfigSchema fromDoc(const nlohmann::ordered_json& doc);

    bool operator==(const AppPlaybackMaxAmountConfigSchema&) const = default;

private:
    std::optional<qint64> m_locals;
    std::optional<qint64> m_music;
};

class AppPlaybackConfigSchema {
public:
    // Left-out arguments mean none here, not default values: AppPlaybackConfigSchema() has no
    // parts, while AppPlaybackSmoothingConfigSchema() has both of its numbers filled in.
    explicit AppPlaybackConfigSchema(
        std::optional<AppPlaybackDecisiveTransitionsConfigSchema> decisiveTransitions = std::nullopt,
        std::optional<AppPlaybackIndecisiveTransitionsConfigSchema> indecisiveTransitions = std::nullopt,
        std::optional<AppPlaybackShuffleConfigSchema> shuffle = std::nullopt,
        std::optional<AppPlaybackSmoothingConfigSchema> smoothing = std::nullopt,
        std::optional<AppPlaybackStackVolumeConfigSchema> stackVolume = std::nullopt,
        std::optional<AppPlaybackMaxAmountConfigSchema> maxAmount = std::nullopt);

    static DbSchemaRef schema();

    // The getters return references to the optionals, so test for a value before using one; a
    // later set call changes what the reference shows.
    const std::optional<AppPlaybackDecisiveTransitionsConfigSchema>& decisiveTransitions() const
    {
        return m_decisiveTransitions;
    }
    const std::optional<AppPlaybackIndecisiveTransitionsConfigSchema>& indecisiveTransitions() const
    {
        return m_indecisiveTransitions;
    }
    const std::optional<AppPlaybackShuffleConfigSchema>& shuffle() const { return m_shuffle; }
    const std::optional<AppPlaybackSmoothingConfigSchema>& smoothing() const { return m_smoothing; }
    const std::optional<AppPlaybackStackVolumeConfigSchema>& stackVolume() const { return m_stackVolume; }
    const std::optional<AppPlaybackMaxAmountConfigSchema>& maxAmount() const { return m_maxAmount; }
    // Replaces the whole part, and std::nullopt removes it. The getters give const access, so
    // changing one field means copying the part, editing the copy and setting it back.
    void setDecisiveTransitions(std::optional<AppPlaybackDecisiveTransitionsConfigSchema> value)
    {
        m_decisiveTransitions = std::move(value);
    }
    void setIndecisiveTransitions(std::optional<AppPlaybackIndecisiveTransitionsConfigSchema> value)
    {
        m_indecisiveTransitions = std::move(value);
    }
    void setShuffle(std::optional<AppPlaybackShuffleConfigSchema> value) { m_shuffle = std::move(value); }
    void setSmoothing(std::optional<AppPlaybackSmoothingConfigSchema> value)
    {
        m_smoothing = std::move(value);
    }
    void setStackVolume(std::optional<AppPlaybackStackVolumeConfigSchema> value)
    {
        m_stackVolume = std::move(value);
    }
    void setMaxAmount(std::optional<AppPlaybackMaxAmountConfigSchema> value)
    {
        m_maxAmount = std::move(value);
    }

    nlohmann::ordered_json toDoc() const;
    static AppPlaybackConfigSchema fromDoc(const nlohmann::ordered_json& doc);

    // Compares part by part; a missing part is not equal to a present one with default values.
    bool operator==(const AppPlaybackConfigSchema&) const = default;

private:
    std::optional<AppPlaybackDecisiveTransitionsConfigSchema> m_decisiveTransitions;
    std::optional<AppPlaybackIndecisiveTransitionsConfigSchema> m_indecisiveTransitions;
    // None and a present shuffle with two empty lists are different states, and the comparison
    // tells them apart.
    std::optional<AppPlaybackShuffleConfigSchema> m_shuffle;
    std::optional<AppPlaybackSmoothingConfigSchema> m_smoothing;
    std::optional<AppPlaybackStackVolumeConfigSchema> m_stackVolume;
    std::optional<AppPlaybackMaxAmountConfigSchema> m_maxAmount;
};

} // namespace sonorell
