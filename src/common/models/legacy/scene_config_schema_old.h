#pragma once

#include "common/models/legacy/legacy_scene_fields.h"

namespace sonorell {

// A scene of the version-4 layout, stored as "SceneConfigSchema": an object by itself, without
// key, that presets list (and that two presets could list alike, which the repair undoes).
class SceneConfigSchemaOld : public LegacySceneFields {
public:
    SceneConfigSchemaOld(QString name, qint64 listPosition, std::optional<ParametersSchemaOld> parameters,
        MicroDateTime updatedTime)
        : LegacySceneFields(std::move(name), listPosition, std::move(parameters), updatedTime)
    {
    }

    static DbSchemaRef schema();

    nlohmann::ordered_json toDoc() const;
    static SceneConfigSchemaOld fromDoc(const nlohmann::ordered_json& doc);
    // "name", "listPosition", "parameters".
    OrderedTextMap toMap() const;

private:
    explicit SceneConfigSchemaOld(LegacySceneFields fields)
        : LegacySceneFields(std::move(fields))
    {
    }
};

} // namespace sonorell
