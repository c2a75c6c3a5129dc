#pragma once

#include "common/json/json_fields.h"
#include "common/models/config/config.h"
#include "common/models/parameters/parameters.h"
#include "common/utils/micro_date_time.h"
#include "common/utils/uuid_value.h"

#include <memory>
#include <optional>

namespace sonorell {

// A saved soundboard state of a preset. Compared by identity; presets hold scenes as shared
// pointers.
class SceneConfig : public Config {
public:
    SceneConfig(
        UuidValue id, QString name, int listPosition, Parameters parameters, MicroDateTime updatedTime)
        : m_id(std::move(id))
        , m_name(std::move(name))
        , m_listPosition(listPosition)
        , m_parameters(std::move(parameters))
        , m_updatedTime(updatedTime)
    {
    }

    const UuidValue& id() const { return m_id; }
    const QString& name() const { return m_name; }
    int listPosition() const { return m_listPosition; }
    const Parameters& parameters() const { return m_parameters; }
    const MicroDateTime& updatedTime() const { return m_updatedTime; }

    // A missing or null "id" gets a new one; "updatedTime" is any ISO 8601 date and time. A
    // failure becomes SRWrappedException with the object's text.
    static SceneConfig fromJson(const Json& json);
    // "id", "name", "listPosition", "parameters", "updatedTime" (ISO 8601 with microseconds).
    Json toJson() const;

    // The id stays and the time becomes now (local); parameters not given are copied.
    SceneConfig copyWith(std::optional<int> listPosition = std::nullopt,
        std::optional<QString> name = std::nullopt,
        std::optional<Parameters> parameters = std::nullopt) const;

    // "scene: id:<id> name:<name> listPosition:<n>".
    QString toString() const;

private:
    UuidValue m_id;
    QString m_name;
    int m_listPosition;
    Parameters m_parameters;
    MicroDateTime m_updatedTime;
};

// How presets hold them: compared by identity, shared by copies of a preset.
using SceneConfigRef = std::shared_ptr<const SceneConfig>;

} // namespace sonorell
