/*
 * Holds a production code that must be given and a display name that may be missing, and declares
 * the conversions to a stored document, back from one and to an ordered map. Both fields can be
 * replaced after construction, so callers should not treat an object as fixed.
 */
#pragma once

#include "common/persistence/db_schema_ref.h"
#include "common/utils/text_forms.h"

#include <QString>

#include <optional>

#include <nlohmann/json_fwd.hpp>

namespace sonorell {

// A global ambience inside a stored preset (embedded).
class GlobalConfigSchema {
public:
    explicit GlobalConfigSchema(
        QString aliasProductionCode, std::optional<QString> displayName = std::nullopt)
        : m_aliasProductionCode(std::move(aliasProductionCode))
        , m_displayName(std::move(displayName))
    {
    }

    static DbSchemaRef schema();

    const QString& aliasProductionCode() const { return m_aliasProductionCode; }
    const std::optional<QString>& displayName() const { return m_displayName; }
    void setAliasProductionCode(QString code) { m_aliasProductionCode = std::move(code); }
    // Passing nullopt removes the name; there is no separate call for clearing it.
    void setDisplayName(std::optional<QString> displayName) { m_displayName = std::move(displayName); }

    nlohmann::ordered_json toDoc() const;
    static GlobalConfigSchema fromDoc(const nlohmann::ordered_json& doc);
    OrderedTextMap toMap() const;

private:
    QString m_aliasProductionCode;
    std::optional<QString> m_displayName;
};

} // namespace sonorell
