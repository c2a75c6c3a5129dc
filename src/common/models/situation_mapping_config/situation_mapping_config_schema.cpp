/*
 * Declares the embedded database object for the situation labels and moves them to and from a
 * stored document. The same three names appear in the declaration, in both document functions and
 * in the map, and have to stay equal.
 */
#include "common/models/situation_mapping_config/situation_mapping_config_schema.h"

#include "common/persistence/db_doc.h"
#include "common/persistence/db_schema.h"

namespace sonorell {

DbSchemaRef SituationMappingConfigSchema::schema()
{
    // Built on the first call and shared by later ones; the language makes this initialisation
    // happen once even with several threads.
    static const DbSchemaRef declaration = std::make_shared<const DbObjectSchema>(
        QStringLiteral("SituationMappingConfigSchema"), DbObjectKind::embedded,
        std::vector<DbProperty> { db::text(QStringLiteral("relaxed")), db::text(QStringLiteral("mystical")),
            db::text(QStringLiteral("combat")) });
    return declaration;
}

nlohmann::ordered_json SituationMappingConfigSchema::toDoc() const
{
    return { { "relaxed", dbdoc::of(m_relaxed) }, { "mystical", dbdoc::of(m_mystical) },
        { "combat", dbdoc::of(m_combat) } };
}

SituationMappingConfigSchema SituationMappingConfigSchema::fromDoc(const nlohmann::ordered_json& doc)
{
    // Arguments follow the constructor's order; a swap would compile and exchange labels.
    return SituationMappingConfigSchema(
        dbdoc::text(doc, "relaxed"), dbdoc::text(doc, "mystical"), dbdoc::text(doc, "combat"));
}

OrderedTextMap SituationMappingConfigSchema::toMap() const
{
    return { { QStringLiteral("relaxed"), m_relaxed }, { QStringLiteral("mystical"), m_mystical },
        { QStringLiteral("combat"), m_combat } };
}

} // namespace sonorell
