/*
 * Reads and writes the soundboard state of a scene as JSON and prints it as text. fromJson gathers
 * the values in a Fields record and builds the object last, so a failed read leaves no half-filled
 * Parameters. toJson writes the same keys that fromJson reads, and both must change together.
 */
#include "common/models/parameters/parameters.h"

#include "common/models/meta/meta_json.h"
#include "common/utils/text_forms.h"

namespace sonorell {

namespace {

constexpr std::string_view kParametersBlock = "scenes";

// Only reals: a position written as 1 instead of 1.0 is refused like a scalar would be.
std::vector<double> realList(const Json& json, std::string_view fieldName)
{
    // In [0.5, 1, 0.5] the second element is parsed as an integer, so the read fails naming
    // element 1, counted from zero. An empty array gives an empty vector.
    const JsonList list = getJsonField<JsonList>(json, fieldName, kParametersBlock);
    std::vector<double> result;
    result.reserve(list.size());
    for (std::size_t index = 0; index < list.size(); ++index) {
        if (!list[index].is_number_float()) {
            throw DataConvertFailedException(
                QString::fromUtf8(fieldName.data(), static_cast<qsizetype>(fieldName.size())),
                QStringLiteral("List<double>"),
                QStringLiteral("element %1 is of type '%2', not 'double'")
                    .arg(index)
                    .arg(jsonFoundTypeName(list[index])));
        }
        result.push_back(list[index].get<double>());
    }
    return result;
}

} // namespace

Parameters Parameters::fromJson(const Json& json)
{
    Fields fields;
    fields.buttonIndex = getJsonField<int>(json, "buttonIndex", kParametersBlock);
    fields.situation = getJsonField<QString>(json, "situation", kParametersBlock);
    fields.mood = getJsonField<QString>(json, "mood", kParametersBlock);
    fields.intensity = getJsonField<double>(json, "intensity", kParametersBlock);
    // An absent or null value leaves the list empty; anything else must pass the string list
    // reader.
    if (getJsonOptionalField<Json>(json, "globalsProductionCodes", kParametersBlock)) {
        fields.globalsProductionCodes
            = getJsonStringListField(json, "globalsProductionCodes", kParametersBlock);
    }
    fields.globalsIntensity = getJsonField<double>(json, "globalsIntensity", kParametersBlock);
    fields.trianglePosition = realList(json, "trianglePosition");
    fields.musicAliasProductionCode
        = getJsonOptionalField<QString>(json, "musicAliasProductionCode", kParametersBlock);
    return Parameters(std::move(fields));
}

Json Parameters::toJson() const
{
    Json json = Json::object();
    json["buttonIndex"] = m_fields.buttonIndex;
    json["situation"] = jsonString(m_fields.situation);
    json["mood"] = jsonString(m_fields.mood);
    // Stays a floating value in the JSON: 1.0 is written as 1.0 and not as 1, which keeps it a
    // real when it is read again.
    json["intensity"] = m_fields.intensity;
    // Made an array up front, so a scene without codes writes [] and not null.
    Json codes = Json::array();
    for (const QString& code : m_fields.globalsProductionCodes) {
        codes.push_back(jsonString(code));
    }
    json["globalsProductionCodes"] = std::move(codes);
    json["globalsIntensity"] = m_fields.globalsIntensity;
    json["trianglePosition"] = m_fields.trianglePosition;
    json["musicAliasProductionCode"] = MetaJson::textOrNull(m_fields.musicAliasProductionCode);
    return json;
}

// Lists are values here: the copy's lists are its own.
Parameters Parameters::copyWith() const
{
    return Parameters(m_fields);
}

QString Parameters::toString() const
{
    // All eight texts go in through a single arg call, so a "%1" inside a situation or a code
    // stays as it is; with chained calls a later one would replace it.
    return QStringLiteral(
        "Parameters(buttonIndex: %1, situation: %2, mood: %3, intensity: %4, globalsProductionCodes: "
        "%5, globalsIntensity: %6, trianglePosition: %7, musicAliasProductionCode: %8)")
        .arg(QString::number(m_fields.buttonIndex), m_fields.situation, m_fields.mood,
            formatDouble(m_fields.intensity), formatList(m_fields.globalsProductionCodes),
            formatDouble(m_fields.globalsIntensity), formatList(m_fields.trianglePosition, formatDouble),
            m_fields.musicAliasProductionCode.value_or(QStringLiteral("null")));
}

} // namespace sonorell
