/*
 * Describes the stored global entry to the database and converts it to and from documents and
 * display maps. The same two property names appear in the declaration and in each conversion, so
 * they have to change together.
 */
#include "common/models/global_config/global_config_schema.h"

#include "common/models/config/schema_support.h"
#include "common/persistence/db_doc.h"
#include "common/persistence/db_schema.h"

namespace sonorell {

DbSchemaRef GlobalConfigSchema::schema()
{
    // Created on the first call; later calls return the same shared declaration.
    static const DbSchemaRef declaration
        = std::make_shared<const DbObjectSchema>(QStringLiteral("GlobalConfigSchema"), DbObjectKind::embedded,
            std::vector<DbProperty> { db::text(QStringLiteral("aliasProductionCode")),
                db::text(QStringLiteral("displayName"), true) });
    return declaration;
}

nlohmann::ordered_json GlobalConfigSchema::toDoc() const
{
    return { { "aliasProductionCode", dbdoc::of(m_aliasProductionCode) },
        { "displayName", dbdoc::of(m_displayName) } };
}

GlobalConfigSchema GlobalConfigSchema::fromDoc(const nlohmann::ordered_json& doc)
{
    // The label goes through the optional reader since an entry may lack one; the alias uses the
    // plain reader.
    return GlobalConfigSchema(dbdoc::text(doc, "aliasProductionCode"), dbdoc::optText(doc, "displayName"));
}

OrderedTextMap GlobalConfigSchema::toMap() const
{
    return { { QStringLiteral("aliasProductionCode"), m_aliasProductionCode },
        { QStringLiteral("displayName"), SchemaSupport::optional(m_displayName) } };
}

} // namespace sonorell
