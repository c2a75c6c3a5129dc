#pragma once

#include "common/models/legacy/parameters_schema_old.h"
#include "common/persistence/db_schema_ref.h"
#include "common/utils/micro_date_time.h"
#include "common/utils/text_forms.h"

#include <QString>

#include <optional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace sonorell {

// What a scene of the version-4 layout holds, shared by the stored scenes and the temporary
// copies that the repair of that layout makes of them.
class LegacySceneFields {
public:
    const QString& name() const { return m_name; }
    qint64 listPosition() const { return m_listPosition; }
    const std::optional<ParametersSchemaOld>& parameters() const { return m_parameters; }
    std::optional<ParametersSchemaOld>& parameters() { return m_parameters; }
    const MicroDateTime& updatedTime() const { return m_updatedTime; }
    void setName(QString name) { m_name = std::move(name); }
    void setListPosition(qint64 listPosition) { m_listPosition = listPosition; }
    void setParameters(std::optional<ParametersSchemaOld> parameters)
    {
        m_parameters = std::move(parameters);
    }
    void setUpdatedTime(MicroDateTime updatedTime) { m_updatedTime = updatedTime; }

protected:
    LegacySceneFields(QString name, qint64 listPosition, std::optional<ParametersSchemaOld> parameters,
        MicroDateTime updatedTime);

    // "name", "listPosition", "parameters", "updatedTime", in this order.
    static std::vector<DbProperty> properties();
    static LegacySceneFields fromDoc(const nlohmann::ordered_json& doc);
    void appendToDoc(nlohmann::ordered_json& doc) const;
    // The browser leaves the update time out.
    void appendToMap(OrderedTextMap& map) const;

private:
    QString m_name;
    qint64 m_listPosition;
    std::optional<ParametersSchemaOld> m_parameters;
    MicroDateTime m_updatedTime;
};

} // namespace sonorell
