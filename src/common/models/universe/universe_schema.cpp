#include "common/models/universe/universe_schema.h"

#include "common/persistence/db_doc.h"
#include "common/persistence/db_schema.h"

namespace sonorell {

UniverseSchema::UniverseSchema(QString id, std::optional<qint64> orrinAssetVariantId,
    std::optional<QString> orrinAssetVariantHash, std::optional<QString> productionCode, Tags tags,
    QString defaultDisplayName)
    : m_id(std::move(id))
    , m_orrinAssetVariantId(orrinAssetVariantId)
    , m_orrinAssetVariantHash(std::move(orrinAssetVariantHash))
    , m_productionCode(std::move(productionCode))
    , m_tags(std::move(tags))
    , m_defaultDisplayName(std::move(defaultDisplayName))
{
}

DbSchemaRef UniverseSchema::schema()
{
    // Built once, on the first call, and shared by later ones. The true argument stands at the
    // members held as std::optional and at tags, whose elements are; id and defaultDisplayName go
    // without it and are read as required texts in fromDoc.
    static const DbSchemaRef declaration
        = std::make_shared<const DbObjectSchema>(QStringLiteral("UniverseSchema"), DbObjectKind::topLevel,
            std::vector<DbProperty> { db::primaryKey(QStringLiteral("id")),
                db::integer(QStringLiteral("orrinAssetVariantId"), true),
                db::text(QStringLiteral("orrinAssetVariantHash"), true),
                db::text(QStringLiteral("productionCode"), true),
                db::list(QStringLiteral("tags"), DbValueType::text, true),
                db::text(QStringLiteral("defaultDisplayName")) });
    return declaration;
}

nlohmann::ordered_json UniverseSchema::toDoc() const
{
    // An absent back-end id is written as an explicit null, so the document has all six names
    // either way.
    return { { "id", dbdoc::of(m_id) },
        { "orrinAssetVariantId",
            m_orrinAssetVariantId ? nlohmann::ordered_json(*m_orrinAssetVariantId) : nullptr },
        { "orrinAssetVariantHash", dbdoc::of(m_orrinAssetVariantHash) },
        { "productionCode", dbdoc::of(m_productionCode) }, { "tags", dbdoc::of(m_tags) },
        { "defaultDisplayName", dbdoc::of(m_defaultDisplayName) } };
}

UniverseSchema UniverseSchema::fromDoc(const nlohmann::ordered_json& doc)
{
    return UniverseSchema(dbdoc::text(doc, "id"), dbdoc::optInteger(doc, "orrinAssetVariantId"),
        dbdoc::optText(doc, "orrinAssetVariantHash"), dbdoc::optText(doc, "productionCode"),
        dbdoc::optTextList(doc, "tags"), dbdoc::text(doc, "defaultDisplayName"));
}

OrderedTextMap UniverseSchema::toMap2() const
{
    return { { QStringLiteral("id"), m_id } };
}

} // namespace sonorell
