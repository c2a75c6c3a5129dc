/*
 * Declares and writes the stored button fields, once as a database document and once as a map for
 * display.
 */
#include "common/models/config/button_config_schema.h"

#include "common/models/config/schema_support.h"

namespace sonorell {

// Builds a new declaration on each call, since the type name varies; a caller wanting a shared one
// has to keep it.
DbSchemaRef ButtonConfigSchema::declare(const QString& typeName)
{
    return std::make_shared<const DbObjectSchema>(typeName, DbObjectKind::embedded,
        std::vector<DbProperty> { db::text(QStringLiteral("aliasProductionCode")),
            db::integer(QStringLiteral("buttonIndex")), db::text(QStringLiteral("displayName"), true) });
}

nlohmann::ordered_json ButtonConfigSchema::toDoc() const
{
    return { { "aliasProductionCode", dbdoc::of(m_aliasProductionCode) }, { "buttonIndex", m_buttonIndex },
        { "displayName", dbdoc::of(m_displayName) } };
}

// Holds QVariant values, so an absent label is a null variant.
OrderedTextMap ButtonConfigSchema::toMap() const
{
    return { { QStringLiteral("aliasProductionCode"), m_aliasProductionCode },
        { QStringLiteral("buttonIndex"), m_buttonIndex },
        { QStringLiteral("displayName"), SchemaSupport::optional(m_displayName) } };
}

} // namespace sonorell
