/*
 * Holds a stored special button as two texts, the alias code and the type's name. Neither the
 * constructor nor the setters check them, so the type may be any text until the mapper parses it.
 */
#pragma once

#include "common/persistence/db_schema_ref.h"
#include "common/utils/text_forms.h"

#include <QString>

#include <nlohmann/json_fwd.hpp>

namespace sonorell {

// A special button inside a stored preset (embedded); "type" holds the SpecialType's name.
class SpecialConfigSchema {
public:
    // Both parameters are texts, so swapped arguments would compile; the alias code comes first.
    SpecialConfigSchema(QString aliasProductionCode, QString type)
        : m_aliasProductionCode(std::move(aliasProductionCode))
        , m_type(std::move(type))
    {
    }

    static DbSchemaRef schema();

    const QString& aliasProductionCode() const { return m_aliasProductionCode; }
    const QString& type() const { return m_type; }
    void setAliasProductionCode(QString code) { m_aliasProductionCode = std::move(code); }
    void setType(QString type) { m_type = std::move(type); }

    nlohmann::ordered_json toDoc() const;
    static SpecialConfigSchema fromDoc(const nlohmann::ordered_json& doc);
    OrderedTextMap toMap() const;

private:
    QString m_aliasProductionCode;
    QString m_type;
};

} // namespace sonorell
