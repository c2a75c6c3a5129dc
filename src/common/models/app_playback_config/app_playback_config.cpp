/*
 * Reads the playback block of the configuration from JSON and writes it back.
 * AppPlaybackConfig::fromJson first fetches the objects of the parts and then hands each one to
 * that part's own fromJson. The parts differ in strictness: transitions and smoothing fill absent
 * values with defaults, shuffle and stack volume require theirs, and the maximum amounts may stay
 * unset. Writing takes the same path in reverse, with each part building its own object, and the
 * result can be read again by fromJson.
 */
#include "common/models/app_playback_config/app_playback_config.h"

#include "common/models/json_record.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace sonorell {

namespace {

// Labels for the object being read, handed to the field readers; the keys themselves are written
// out at each call.
constexpr std::string_view kPlaybackBlock = "playback";
constexpr std::string_view kShuffleBlock = "shuffle";
constexpr std::string_view kSmoothingBlock = "smoothing";
constexpr std::string_view kStackVolumeBlock = "stackVolume";
constexpr std::string_view kMaxAmountBlock = "maxAmount";

Json optionalJson(const std::optional<qint64>& value)
{
    // Both branches are made Json explicitly because an integer and nullptr have no common type
    // for the conditional.
    return value ? Json(*value) : Json(nullptr);
}

// getJsonOptionalField as an object: absent and null give none, any other value that is no object
// is a type error.
std::optional<Json> optionalObjectField(
    const Json& json, std::string_view fieldName, std::string_view blockName)
{
    // Fetched as raw Json, so a value such as "maxAmount": 3 gets this far and is then turned down
    // by the object check below.
    std::optional<Json> value = getJsonOptionalField<Json>(json, fieldName, blockName);
    if (value && !value->is_object()) {
        // The sizes are passed along because a string_view need not end in a null character.
        throw UnexceptedFieldTypeException(QString::fromLatin1(fieldName.data(), fieldName.size()),
            QString::fromLatin1(blockName.data(), blockName.size()), QStringLiteral("Map<String, dynamic>"),
            jsonFoundTypeName(*value));
    }
    return value;
}

} // namespace

Json AppPlaybackTransitionsConfig::toJson() const
{
    Json json = Json::object();
    json["duration"] = m_duration;
    return json;
}

// Serves both transitions, which differ only in the block name and default they pass in. An empty
// object gives 4000 for a decisive and 15000 for an indecisive one, while {"duration": 0} stays 0.
qint64 AppPlaybackTransitionsConfig::readDuration(
    const Json& json, std::string_view blockName, qint64 defaultDuration)
{
    return getJsonField<qint64>(json, "duration", blockName, defaultDuration);
}

AppPlaybackDecisiveTransitionsConfig AppPlaybackDecisiveTransitionsConfig::fromJson(const Json& json)
{
    return AppPlaybackDecisiveTransitionsConfig(
        readDuration(json, "decisiveTransitions", PlaybackDefaults::decisiveTransitionsDuration));
}

AppPlaybackIndecisiveTransitionsConfig AppPlaybackIndecisiveTransitionsConfig::fromJson(const Json& json)
{
    return AppPlaybackIndecisiveTransitionsConfig(
        readDuration(json, "indecisiveTransitions", PlaybackDefaults::indecisiveTransitionsDuration));
}

AppPlaybackShuffleConfig AppPlaybackShuffleConfig::fromJson(const Json& json)
{
    ShuffleDurations durations;
    // This reader does not go through JsonRecord::read, so a field error leaves it as thrown,
    // unlike in the stack volume and maximum amount readers.
    for (const Json& entry : getJsonObjectListField(json, "durations", kShuffleBlock)) {
        // Both fields are read before the lookup, so a repeated situation with a broken duration
        // fails as well.
        QString situation = getJsonField<QString>(entry, "situation", kShuffleBlock);
        const qint64 duration = getJsonField<qint64>(entry, "duration", kShuffleBlock);
        const auto known = std::find_if(
            durations.begin(), durations.end(), [&](const auto& pair) { return pair.first == situation; });
        // Overwriting in place keeps the order of first appearance: a 60, b 90, a 30 gives a 30, b
        // 90.
        if (known != durations.end()) {
            known->second = duration;
        } else {
            // The situation may be moved from only here, once the search that compares against it
            // is done.
            durations.append({ std::move(situation), duration });
        }
    }
    return AppPlaybackShuffleConfig(std::move(durations));
}

Json AppPlaybackShuffleConfig::toJson() const
{
    // Started as an array because an untouched Json is null; an empty map is thus written as [],
    // which fromJson accepts.
    Json list = Json::array();
    for (const auto& [situation, duration] : m_durations) {
        Json entry = Json::object();
        entry["situation"] = jsonString(situation);
        entry["duration"] = duration;
        list.push_back(std::move(entry));
    }
    Json json = Json::object();
    json["durations"] = std::move(list);
    return json;
}

Json AppPlaybackRampConfig::toJson() const
{
    Json json = Json::object();
    json["duration"] = m_duration;
    json["interval"] = m_interval;
    return json;
}

AppPlaybackSmoothingConfig AppPlaybackSmoothingConfig::fromJson(const Json& json)
{
    // The two values fall back separately: {"duration": 500} gives 500 with the default interval
    // of 50.
    const qint64 duration
        = getJsonField<qint64>(json, "duration", kSmoothingBlock, PlaybackDefaults::smoothingDuration);
    const qint64 interval
        = getJsonField<qint64>(json, "interval", kSmoothingBlock, PlaybackDefaults::smoothingInterval);
    return AppPlaybackSmoothingConfig(duration, interval);
}

AppPlaybackStackVolumeConfig AppPlaybackStackVolumeConfig::fromJson(const Json& json)
{
    // Both fields are read inside the lambda, since an error raised outside it would not be
    // wrapped with the object's text.
    return JsonRecord::read(json, [&] {
        const qint64 duration = getJsonField<qint64>(json, "duration", kStackVolumeBlock);
        const qint64 interval = getJsonField<qint64>(json, "interval", kStackVolumeBlock);
        return AppPlaybackStackVolumeConfig(duration, interval);
    });
}

AppPlaybackMaxAmountConfig AppPlaybackMaxAmountConfig::fromJson(const Json& json)
{
    return JsonRecord::read(json, [&] {
        // An absent or null amount stays unset here and does not turn into 3 or 2: {"locals": 5}
        // gives locals 5 and no music value.
        const std::optional<qint64> locals = getJsonOptionalField<qint64>(json, "locals", kMaxAmountBlock);
        const std::optional<qint64> music = getJsonOptionalField<qint64>(json, "music", kMaxAmountBlock);
        return AppPlaybackMaxAmountConfig(locals, music);
    });
}

Json AppPlaybackMaxAmountConfig::toJson() const
{
    // Both keys are written, with null for an unset amount, so reading the object again gives the
    // same unset state.
    Json json = Json::object();
    json["locals"] = optionalJson(m_locals);
    json["music"] = optionalJson(m_music);
    return json;
}

AppPlaybackConfig::AppPlaybackConfig(AppPlaybackDecisiveTransitionsConfig decisiveTransitions,
    AppPlaybackIndecisiveTransitionsConfig indecisiveTransitions, AppPlaybackShuffleConfig shuffle,
    AppPlaybackSmoothingConfig smoothing, AppPlaybackStackVolumeConfig stackVolume,
    AppPlaybackMaxAmountConfig maxAmount)
    : m_decisiveTransitions(std::move(decisiveTransitions))
    , m_indecisiveTransitions(std::move(indecisiveTransitions))
    , m_shuffle(std::move(shuffle))
    , m_smoothing(std::move(smoothing))
    , m_stackVolume(std::move(stackVolume))
    , m_maxAmount(std::move(maxAmount))
{
}

AppPlaybackConfig AppPlaybackConfig::fromJson(const Json& json)
{
    // Every object is fetched before any is read, so a missing one fails before a broken one.
    const Json decisive = getJsonObjectField(json, "decisiveTransitions", kPlaybackBlock);
    const Json indecisive = getJsonObjectField(json, "indecisiveTransitions", kPlaybackBlock);
    const Json shuffle = getJsonObjectField(json, "shuffle", kPlaybackBlock);
    const Json smoothing = getJsonObjectField(json, "smoothing", kPlaybackBlock);
    const Json stackVolume = getJsonObjectField(json, "stackVolume", kPlaybackBlock);
    // This belongs to the fetching round too: a maxAmount that is no object fails before the
    // fields of any part are read.
    const std::optional<Json> maxAmount = optionalObjectField(json, "maxAmount", kPlaybackBlock);

    // When several parts are broken, the first one in this order decides which error is raised.
    auto decisiveConfig = AppPlaybackDecisiveTransitionsConfig::fromJson(decisive);
    auto indecisiveConfig = AppPlaybackIndecisiveTransitionsConfig::fromJson(indecisive);
    auto shuffleConfig = AppPlaybackShuffleConfig::fromJson(shuffle);
    auto smoothingConfig = AppPlaybackSmoothingConfig::fromJson(smoothing);
    auto stackVolumeConfig = AppPlaybackStackVolumeConfig::fromJson(stackVolume);
    // An absent object and an empty one differ: without "maxAmount" the amounts are 3 and 2, while
    // "maxAmount": {} leaves both unset.
    auto maxAmountConfig = maxAmount ? AppPlaybackMaxAmountConfig::fromJson(*maxAmount)
                                     : AppPlaybackMaxAmountConfig::defaults();
    return AppPlaybackConfig(std::move(decisiveConfig), std::move(indecisiveConfig), std::move(shuffleConfig),
        std::move(smoothingConfig), std::move(stackVolumeConfig), std::move(maxAmountConfig));
}

AppPlaybackConfig AppPlaybackConfig::defaults()
{
    return AppPlaybackConfig(AppPlaybackDecisiveTransitionsConfig::defaults(),
        AppPlaybackIndecisiveTransitionsConfig::defaults(), AppPlaybackShuffleConfig::defaults(),
        AppPlaybackSmoothingConfig::defaults(), AppPlaybackStackVolumeConfig::defaults(),
        AppPlaybackMaxAmountConfig::defaults());
}

Json AppPlaybackConfig::toJson() const
{
    Json json = Json::object();
    json["decisiveTransitions"] = m_decisiveTransitions.toJson();
    json["indecisiveTransitions"] = m_indecisiveTransitions.toJson();
    json["shuffle"] = m_shuffle.toJson();
    json["smoothing"] = m_smoothing.toJson();
    json["stackVolume"] = m_stackVolume.toJson();
    json["maxAmount"] = m_maxAmount.toJson();
    return json;
}

bool AppPlaybackConfig::operator==(const AppPlaybackConfig& other) const
{
    // The parts are listed by hand, so a new one must be added here too; otherwise two
    // configurations that differ in it alone would count as equal.
    return m_decisiveTransitions == other.m_decisiveTransitions
        && m_indecisiveTransitions == other.m_indecisiveTransitions && m_shuffle == other.m_shuffle
        && m_smoothing == other.m_smoothing && m_stackVolume == other.m_stackVolume
        && m_maxAmount == other.m_maxAmount;
}

} // namespace sonorell
