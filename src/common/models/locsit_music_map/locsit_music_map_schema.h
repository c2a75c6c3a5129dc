#pragma once

#include "common/persistence/db_schema_ref.h"
#include "common/utils/text_forms.h"

#include <QString>

#include <optional>

#include <nlohmann/json_fwd.hpp>

namespace sonorell {

// A stored row of the merged music map. It has no primary key, so equal rows may lie side by
// side; the location code and the situation are columns of their own because rows are read and
// deleted by that pair.
class LocSitMusicMapSchema {
public:
    LocSitMusicMapSchema(QString locationAliasProductionCode, QString situation,
        QString musicAliasProductionCode, double distance, std::optional<QString> locationAliasName,
        std::optional<QString> musicAliasName);

    static DbSchemaRef schema();

    const QString& locationAliasProductionCode() const { return m_locationAliasProductionCode; }
    const QString& situation() const { return m_situation; }
    const QString& musicAliasProductionCode() const { return m_musicAliasProductionCode; }
    double distance() const { return m_distance; }
    const std::optional<QString>& locationAliasName() const { return m_locationAliasName; }
    const std::optional<QString>& musicAliasName() const { return m_musicAliasName; }
    void setLocationAliasProductionCode(QString code) { m_locationAliasProductionCode = std::move(code); }
    void setSituation(QString situation) { m_situation = std::move(situation); }
    void setMusicAliasProductionCode(QString code) { m_musicAliasProductionCode = std::move(code); }
    void setDistance(double distance) { m_distance = distance; }
    void setLocationAliasName(std::optional<QString> name) { m_locationAliasName = std::move(name); }
    void setMusicAliasName(std::optional<QString> name) { m_musicAliasName = std::move(name); }

    nlohmann::ordered_json toDoc() const;
    static LocSitMusicMapSchema fromDoc(const nlohmann::ordered_json& doc);
    // For the developer's database browser.
    OrderedTextMap toMap() const;

    bool operator==(const LocSitMusicMapSchema&) const = default;

private:
    QString m_locationAliasProductionCode;
    QString m_situation;
    QString m_musicAliasProductionCode;
    double m_distance;
    std::optional<QString> m_locationAliasName;
    std::optional<QString> m_musicAliasName;
};

// The declarations the map rows need.
DbSchemaList locSitMusicMapSchemaConfig();

} // namespace sonorell
