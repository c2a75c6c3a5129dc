#pragma once

#include "common/models/parameters/parameters_schema.h"
#include "common/persistence/db_schema_ref.h"
#include "common/utils/micro_date_time.h"
#include "common/utils/text_forms.h"

#include <QString>

#include <optional>

#include <nlohmann/json_fwd.hpp>

namespace sonorell {

// A scene inside a stored preset (embedded). Its id is the scene's UUID text, not a key.
class SceneConfigSchema {
public:
    // The position is a qint64, matching the stored integer, while SceneConfig uses int; the
    // mapper converts between them.
    SceneConfigSchema(QString id, QString name, qint64 listPosition,
        std::optional<ParametersSchema> parameters, MicroDateTime updatedTime)
        : m_id(std::move(id))
        , m_name(std::move(name))
        , m_listPosition(listPosition)
        , m_parameters(std::move(parameters))
        , m_updatedTime(updatedTime)
    {
    }

    static DbSchemaRef schema();

    const QString& id() const { return m_id; }
    const QString& name() const { return m_name; }
    qint64 listPosition() const { return m_listPosition; }
    const std::optional<ParametersSchema>& parameters() const { return m_parameters; }
    // Gives write access to the stored value, so parameters can be edited or reset without
    // building a new object for setParameters.
    std::optional<ParametersSchema>& parameters() { return m_parameters; }
    const MicroDateTime& updatedTime() const { return m_updatedTime; }
    void setId(QString id) { m_id = std::move(id); }
    void setName(QString name) { m_name = std::move(name); }
    void setListPosition(qint64 listPosition) { m_listPosition = listPosition; }
    void setParameters(std::optional<ParametersSchema> parameters) { m_parameters = std::move(parameters); }
    // Setting another field does not touch the time; a caller that wants it to move has to set it
    // here.
    void setUpdatedTime(MicroDateTime updatedTime) { m_updatedTime = updatedTime; }

    nlohmann::ordered_json toDoc() const;
    // Leaves the parameters empty when the document has none or holds null.
    static SceneConfigSchema fromDoc(const nlohmann::ordered_json& doc);
    // "id", "name", "listPosition", "updateTime", "parameters" (null when the scene has none).
    OrderedTextMap toMap() const;

private:
    QString m_id;
    QString m_name;
    qint64 m_listPosition;
    std::optional<ParametersSchema> m_parameters;
    MicroDateTime m_updatedTime;
};

} // namespace sonorell
