#include "common/models/local_asset/local_situation_schema.h"

#include "common/models/installed_asset/embedded_lists.h"
#include "common/persistence/db_doc.h"
#include "common/persistence/db_schema.h"

namespace sonorell {

LocalSituationSchema::LocalSituationSchema(
    QString situation, QString pageUuid, std::vector<LayerSchema> layers)
    : m_situation(std::move(situation))
    , m_pageUuid(std::move(pageUuid))
    , m_layers(std::move(layers))
{
}

DbSchemaRef LocalSituationSchema::schema()
{
    // Both names are links by text: LocalAssetSchema refers to this type by the first, and the
    // layer list refers to LayerSchema by the last.
    static const DbSchemaRef declaration = std::make_shared<const DbObjectSchema>(
        QStringLiteral("LocalSituationSchema"), DbObjectKind::embedded,
        std::vector<DbProperty> { db::text(QStringLiteral("situation")), db::text(QStringLiteral("pageUuid")),
            db::objectList(QStringLiteral("layers"), QStringLiteral("LayerSchema")) });
    return declaration;
}

nlohmann::ordered_json LocalSituationSchema::toDoc() const
{
    return { { "situation", dbdoc::of(m_situation) }, { "pageUuid", dbdoc::of(m_pageUuid) },
        { "layers", EmbeddedLists::toDoc(m_layers) } };
}

LocalSituationSchema LocalSituationSchema::fromDoc(const nlohmann::ordered_json& doc)
{
    // The page id stays plain text here; LocalAssetMapper turns it into a UuidValue when the model
    // is built.
    return LocalSituationSchema(dbdoc::text(doc, "situation"), dbdoc::text(doc, "pageUuid"),
        EmbeddedLists::fromDoc<LayerSchema>(doc, "layers"));
}

OrderedTextMap LocalSituationSchema::toMap() const
{
    return { { QStringLiteral("situation"), m_situation }, { QStringLiteral("pageUuid"), m_pageUuid },
        { QStringLiteral("layers"), EmbeddedLists::toMap(m_layers) } };
}

} // namespace sonorell
