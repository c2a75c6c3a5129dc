/*
 * Declares the special button's record and moves it to and from a document, plus a text map. The
 * type stays a plain text throughout, so an unknown name passes fromDoc() and fails only when
 * SpecialConfigMapper parses it.
 */
#include "common/models/special_config/special_config_schema.h"

#include "common/persistence/db_doc.h"
#include "common/persistence/db_schema.h"

namespace sonorell {

DbSchemaRef SpecialConfigSchema::schema()
{
    static const DbSchemaRef declaration = std::make_shared<const DbObjectSchema>(
        QStringLiteral("SpecialConfigSchema"), DbObjectKind::embedded,
        std::vector<DbProperty> {
            db::text(QStringLiteral("aliasProductionCode")), db::text(QStringLiteral("type")) });
    return declaration;
}

nlohmann::ordered_json SpecialConfigSchema::toDoc() const
{
    return { { "aliasProductionCode", dbdoc::of(m_aliasProductionCode) }, { "type", dbdoc::of(m_type) } };
}

SpecialConfigSchema SpecialConfigSchema::fromDoc(const nlohmann::ordered_json& doc)
{
    return SpecialConfigSchema(dbdoc::text(doc, "aliasProductionCode"), dbdoc::text(doc, "type"));
}

OrderedTextMap SpecialConfigSchema::toMap() const
{
    return { { QStringLiteral("aliasProductionCode"), m_aliasProductionCode },
        { QStringLiteral("type"), m_type } };
}

} // namespace sonorell
