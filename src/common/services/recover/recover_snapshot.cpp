/*
 * Converts the snapshot to and from a JSON object and changes single parts of it. fromJson()
 * starts from the default values and replaces those the JSON supplies; toJson() writes the same
 * keys back. updateValueByKey() finds a field by its JSON name and leaves the type check to
 * assign(). Both loading and later changes of the globals go through select(), which keeps each
 * code unique.
 */
#include "common/services/recover/recover_snapshot.h"

#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/utils/text_forms.h"

#include <nlohmann/json.hpp>

namespace sonorell {

namespace {

constexpr std::string_view kRecoverSnapshotBlock = "RecoverSnapshot";

// The field's own type decides which JSON type is asked for. Without a value the field keeps its
// default, so JSON that lacks "mood" gives mood 1.
template <typename T> void readInto(const Json& json, std::string_view key, T& field)
{
    if (const auto value = getJsonOptionalField<T>(json, key, kRecoverSnapshotBlock)) {
        field = *value;
    }
}

// Only a string is taken; any other value clears the field.
QString lenientText(const Json& json, const char* key)
{
    // A missing key, a null and a number all give an empty text instead of an exception.
    const auto found = json.find(key);
    if (found == json.end() || !found->is_string()) {
        return {};
    }
    return QString::fromStdString(found->get<std::string>());
}

// [[noreturn]] tells the compiler that assign() cannot get past its null check with a null
// pointer.
[[noreturn]] void unsupportedUpdate()
{
    throw PlainException(QStringLiteral("Snapshot update value not supported implementation missing!"));
}

// Takes only the exact alternative and converts nothing: the int 1 for a double field throws. The
// check comes before the write, so a refused value leaves the field as it was.
template <typename T> void assign(T& field, const RecoverSnapshot::Value& value)
{
    const T* typed = std::get_if<T>(&value);
    if (typed == nullptr) {
        unsupportedUpdate();
    }
    field = *typed;
}

} // namespace

RecoverSnapshot RecoverSnapshot::fromJson(const Json& json)
{
    // An array or null at the top is refused, while an empty object passes and gives a snapshot of
    // defaults.
    if (!json.is_object()) {
        throw UnexceptedFieldTypeException(QStringLiteral("snapshot"),
            QString::fromUtf8(kRecoverSnapshotBlock.data(), kRecoverSnapshotBlock.size()),
            QStringLiteral("Map<String, dynamic>"), jsonFoundTypeName(json));
    }
    RecoverSnapshot snapshot;
    readInto(json, "universeId", snapshot.universeId);
    readInto(json, "presetId", snapshot.presetId);
    readInto(json, "sceneId", snapshot.sceneId);
    readInto(json, "intensity", snapshot.intensity);
    readInto(json, "mood", snapshot.mood);
    readInto(json, "location", snapshot.location);
    readInto(json, "situation", snapshot.situation);
    readInto(json, "soundVolume", snapshot.soundVolume);
    readInto(json, "musicVolume", snapshot.musicVolume);
    readInto(json, "localVolume", snapshot.localVolume);
    readInto(json, "globalVolume", snapshot.globalVolume);
    readInto(json, "mainVolume", snapshot.mainVolume);
    readInto(json, "globalAmbienceIntensity", snapshot.globalAmbienceIntensity);
    // Unlike the fields above, a wrong type in these two empties the one field and does not reject
    // the whole snapshot.
    snapshot.musicSelection = lenientText(json, "musicSelection");
    snapshot.combatSelection = lenientText(json, "combatSelection");
    if (const auto globals = getJsonOptionalField<JsonList>(json, "globals", kRecoverSnapshotBlock)) {
        for (const Json& item : *globals) {
            if (item.is_string()) {
                // Going through select() drops repeats: ["a", 7, "b", "a"] loads as a, b, the
                // number having been skipped above.
                snapshot.select(QString::fromStdString(item.get<std::string>()), true);
            }
        }
    }
    return snapshot;
}

// The keys must match those in fromJson(). A new field belongs in both methods, and in
// updateValueByKey() too if a control is to write it.
Json RecoverSnapshot::toJson() const
{
    Json json = Json::object();
    json["universeId"] = jsonString(universeId);
    json["presetId"] = jsonString(presetId);
    json["sceneId"] = jsonString(sceneId);
    json["intensity"] = intensity;
    json["mood"] = mood;
    json["location"] = location;
    json["situation"] = jsonString(situation);
    json["soundVolume"] = soundVolume;
    json["musicVolume"] = musicVolume;
    json["localVolume"] = localVolume;
    json["globalVolume"] = globalVolume;
    json["mainVolume"] = mainVolume;
    json["globalAmbienceIntensity"] = globalAmbienceIntensity;
    json["musicSelection"] = jsonString(musicSelection);
    json["combatSelection"] = jsonString(combatSelection);
    // Created as an array explicitly, so that no globals are written as [] and not as null.
    Json list = Json::array();
    for (const QString& code : globals) {
        list.push_back(jsonString(code));
    }
    json["globals"] = std::move(list);
    return json;
}

QString RecoverSnapshot::toString() const
{
    return QStringLiteral("RecoverSnapshot(universeId: ") + universeId + QStringLiteral(", presetId: ")
        + presetId + QStringLiteral(", sceneId: ") + sceneId + QStringLiteral(", intensity: ")
        + formatDouble(intensity) + QStringLiteral(", mood: ") + QString::number(mood)
        + QStringLiteral(", globalAmbienceIntensity: ") + formatDouble(globalAmbienceIntensity)
        + QStringLiteral(", globals: {") + globals.join(QStringLiteral(", "))
        + QStringLiteral("}, soundVolume: ") + formatDouble(soundVolume) + QStringLiteral(", musicVolume: ")
        + formatDouble(musicVolume) + QStringLiteral(", localVolume: ") + formatDouble(localVolume)
        + QStringLiteral(", globalVolume: ") + formatDouble(globalVolume) + QStringLiteral(", mainVolume: ")
        + formatDouble(mainVolume) + QStringLiteral(", situation: ") + situation
        + QStringLiteral(", location: ") + QString::number(location) + QStringLiteral(", musicSelection: ")
        + musicSelection + QStringLiteral(", combatSelection: ") + combatSelection + QStringLiteral(")");
}

// Keys are compared with case. "mood" and "location" take an int, "situation", "musicSelection"
// and "combatSelection" a text, and the other accepted keys a double. So "intensity" with 0.7 is
// stored, but with the int 1 it throws.
void RecoverSnapshot::updateValueByKey(const QString& key, const Value& value)
{
    if (key == QLatin1String("intensity")) {
        assign(intensity, value);
    } else if (key == QLatin1String("mood")) {
        assign(mood, value);
    } else if (key == QLatin1String("globalAmbienceIntensity")) {
        assign(globalAmbienceIntensity, value);
    } else if (key == QLatin1String("soundVolume")) {
        assign(soundVolume, value);
    } else if (key == QLatin1String("musicVolume")) {
        assign(musicVolume, value);
    } else if (key == QLatin1String("localVolume")) {
        assign(localVolume, value);
    } else if (key == QLatin1String("globalVolume")) {
        assign(globalVolume, value);
    } else if (key == QLatin1String("mainVolume")) {
        assign(mainVolume, value);
    } else if (key == QLatin1String("situation")) {
        assign(situation, value);
    } else if (key == QLatin1String("location")) {
        assign(location, value);
    } else if (key == QLatin1String("musicSelection")) {
        assign(musicSelection, value);
    } else if (key == QLatin1String("combatSelection")) {
        assign(combatSelection, value);
    } else {
        // "universeId", "presetId", "sceneId" and "globals" also end here: the ids are set only as
        // part of a whole snapshot, the globals through select().
        unsupportedUpdate();
    }
}

// Repeating a call changes nothing. From a, b, selecting a leaves the list alone, deselecting it
// gives b, and selecting it again gives b, a, because a code returns at the end.
void RecoverSnapshot::select(const QString& aliasProductionCode, bool selected)
{
    if (selected) {
        if (!globals.contains(aliasProductionCode)) {
            globals.append(aliasProductionCode);
        }
    } else {
        globals.removeAll(aliasProductionCode);
    }
}

} // namespace sonorell
