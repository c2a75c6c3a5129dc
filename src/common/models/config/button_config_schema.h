#pragma once

#include "common/persistence/db_doc.h"
#include "common/persistence/db_schema.h"
#include "common/utils/text_forms.h"

#include <QString>

#include <optional>

namespace sonorell {

// The stored form shared by location and sound buttons, which differ only in their type names.
class ButtonConfigSchema {
public:
    const QString& aliasProductionCode() const { return m_aliasProductionCode; }
    qint64 buttonIndex() const { return m_buttonIndex; }
    const std::optional<QString>& displayName() const { return m_displayName; }
    // Stored records change their codes in the migration from integer alias ids.
    void setAliasProductionCode(QString code) { m_aliasProductionCode = std::move(code); }
    void setButtonIndex(qint64 buttonIndex) { m_buttonIndex = buttonIndex; }
    void setDisplayName(std::optional<QString> displayName) { m_displayName = std::move(displayName); }

    nlohmann::ordered_json toDoc() const;
    // "aliasProductionCode", "buttonIndex", "displayName".
    OrderedTextMap toMap() const;

protected:
    ButtonConfigSchema(QString aliasProductionCode, qint64 buttonIndex, std::optional<QString> displayName)
        : m_aliasProductionCode(std::move(aliasProductionCode))
        , m_buttonIndex(buttonIndex)
        , m_displayName(std::move(displayName))
    {
    }

    static DbSchemaRef declare(const QString& typeName);

    template <typename T> static T fromDocAs(const nlohmann::ordered_json& doc)
    {
        return T(dbdoc::text(doc, "aliasProductionCode"), dbdoc::integer(doc, "buttonIndex"),
            dbdoc::optText(doc, "displayName"));
    }

private:
    QString m_aliasProductionCode;
    qint64 m_buttonIndex;
    std::optional<QString> m_displayName;
};

} // namespace sonorell
