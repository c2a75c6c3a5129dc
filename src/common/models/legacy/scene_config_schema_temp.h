#pragma once

#include "common/models/legacy/legacy_scene_fields.h"

namespace sonorell {

// The repair's copy of a version-4 scene together with the id of the preset that listed it,
// kept while the presets' scene lists are rebuilt. Only the version-4 type list declares it.
class SceneConfigSchemaTemp : public LegacySceneFields {
public:
    SceneConfigSchemaTemp(QString presetId, QString name, qint64 listPosition,
        std::optional<ParametersSchemaOld> parameters, MicroDateTime updatedTime)
        : LegacySceneFields(std::move(name), listPosition, std::move(parameters), updatedTime)
        , m_presetId(std::move(presetId))
    {
    }

    static DbSchemaRef schema();

    const QString& presetId() const { return m_presetId; }
    void setPresetId(QString presetId) { m_presetId = std::move(presetId); }

    nlohmann::ordered_json toDoc() const;
    static SceneConfigSchemaTemp fromDoc(const nlohmann::ordered_json& doc);
    // "presetId", "name", "listPosition", "parameters".
    OrderedTextMap toMap() const;

private:
    SceneConfigSchemaTemp(QString presetId, LegacySceneFields fields)
        : LegacySceneFields(std::move(fields))
        , m_presetId(std::move(presetId))
    {
    }

    QString m_presetId;
};

} // namespace sonorell
