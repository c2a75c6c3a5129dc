/*
 * Reads a scene from its JSON object, writes the same five keys back, and makes changed copies.
 * The id passes through UuidNullConverter in both directions, and the update time travels as text.
 */
#include "common/models/scene_config/scene_config.h"

#include "common/models/json_record.h"
#include "common/models/scene_config/uuid_null_converter.h"

#include <nlohmann/json.hpp>

namespace sonorell {

namespace {

constexpr std::string_view kSceneConfigBlock = "scenes";

} // namespace

SceneConfig SceneConfig::fromJson(const Json& json)
{
    // The whole read runs inside the lambda, so failures in the nested Parameters and time parsing
    // also arise within JsonRecord::read.
    return JsonRecord::read(json, [&] {
        JsonRecord::requireObject(json, kSceneConfigBlock);
        UuidValue id
            = UuidNullConverter::fromJson(getJsonOptionalField<QString>(json, "id", kSceneConfigBlock));
        QString name = getJsonField<QString>(json, "name", kSceneConfigBlock);
        const int listPosition = getJsonField<int>(json, "listPosition", kSceneConfigBlock);
        Parameters parameters
            = Parameters::fromJson(getJsonObjectField(json, "parameters", kSceneConfigBlock));
        const MicroDateTime updatedTime
            = MicroDateTime::parse(getJsonField<QString>(json, "updatedTime", kSceneConfigBlock));
        return SceneConfig(std::move(id), std::move(name), listPosition, std::move(parameters), updatedTime);
    });
}

Json SceneConfig::toJson() const
{
    Json json = Json::object();
    json["id"] = jsonString(UuidNullConverter::toJson(m_id));
    json["name"] = jsonString(m_name);
    json["listPosition"] = m_listPosition;
    json["parameters"] = m_parameters.toJson();
    json["updatedTime"] = jsonString(m_updatedTime.toIso8601String());
    return json;
}

// The id stays, and updatedTime becomes the current time even when all three arguments are none.
SceneConfig SceneConfig::copyWith(
    std::optional<int> listPosition, std::optional<QString> name, std::optional<Parameters> parameters) const
{
    // Only std::nullopt keeps the old value: an empty name or a position of 0 counts as given.
    return SceneConfig(m_id, name.value_or(m_name), listPosition.value_or(m_listPosition),
        parameters ? std::move(*parameters) : m_parameters.copyWith(), MicroDateTime::now());
}

// Gives, for example, "scene: id:<id> name:Rain listPosition:3"; parameters and update time are
// left out.
QString SceneConfig::toString() const
{
    return QStringLiteral("scene: id:") + m_id.toString() + QStringLiteral(" name:") + m_name
        + QStringLiteral(" listPosition:") + QString::number(m_listPosition);
}

} // namespace sonorell
