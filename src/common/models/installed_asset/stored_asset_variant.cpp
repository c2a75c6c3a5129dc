/*
 * Keeps the properties shared by stored asset variants and gives them in several forms: a schema
 * declaration, a document, a map and the model's fields. A derived kind passes its own properties
 * to declare and variantMap, which place them around "assetName". The property names are repeated
 * as literals in each form, so a renamed one must change in all of them together.
 */
#include "common/models/installed_asset/stored_asset_variant.h"

#include "common/persistence/db_doc.h"
#include "common/persistence/db_schema.h"

namespace sonorell {

StoredAssetVariant::StoredAssetVariant(QString id, std::optional<qint64> orrinAssetVariantId,
    std::optional<QString> orrinAssetVariantHash, std::optional<QString> orrinAssetVariantProductionCode,
    QString assetName)
    : m_id(std::move(id))
    , m_orrinAssetVariantId(orrinAssetVariantId)
    , m_orrinAssetVariantHash(std::move(orrinAssetVariantHash))
    , m_orrinAssetVariantProductionCode(std::move(orrinAssetVariantProductionCode))
    , m_assetName(std::move(assetName))
{
}

// Hands the values read from the document to the main constructor, so both ways of building an
// object fill the members in one place.
StoredAssetVariant::StoredAssetVariant(const nlohmann::ordered_json& doc)
    : StoredAssetVariant(dbdoc::text(doc, "id"), dbdoc::optInteger(doc, "orrinAssetVariantId"),
        dbdoc::optText(doc, "orrinAssetVariantHash"), dbdoc::optText(doc, "orrinAssetVariantProductionCode"),
        dbdoc::text(doc, "assetName"))
{
}

DbSchemaRef StoredAssetVariant::declare(
    const QString& typeName, std::vector<DbProperty> beforeAssetName, std::vector<DbProperty> rest)
{
    // The three properties flagged true are those the class holds as optionals; id and assetName
    // are plain texts.
    std::vector<DbProperty> properties { db::primaryKey(QStringLiteral("id")),
        db::integer(QStringLiteral("orrinAssetVariantId"), true),
        db::text(QStringLiteral("orrinAssetVariantHash"), true),
        db::indexed(db::text(QStringLiteral("orrinAssetVariantProductionCode"), true)) };
    // With beforeAssetName {a} and rest {b} the order becomes id, variant id, hash, production
    // code, a, assetName, b. variantMap must keep the same layout.
    properties.insert(properties.end(), beforeAssetName.begin(), beforeAssetName.end());
    properties.push_back(db::text(QStringLiteral("assetName")));
    properties.insert(properties.end(), rest.begin(), rest.end());
    return std::make_shared<const DbObjectSchema>(typeName, DbObjectKind::topLevel, std::move(properties));
}

nlohmann::ordered_json StoredAssetVariant::variantDoc() const
{
    // Each inner pair starts with a string, so the JSON library builds an object rather than an
    // array. Here "assetName" directly follows the production code, whatever a kind declares
    // before it.
    return { { "id", dbdoc::of(m_id) }, { "orrinAssetVariantId", dbdoc::of(m_orrinAssetVariantId) },
        { "orrinAssetVariantHash", dbdoc::of(m_orrinAssetVariantHash) },
        { "orrinAssetVariantProductionCode", dbdoc::of(m_orrinAssetVariantProductionCode) },
        { "assetName", dbdoc::of(m_assetName) } };
}

OrderedTextMap StoredAssetVariant::variantMap(OrderedTextMap beforeAssetName, OrderedTextMap rest) const
{
    // Unset optionals stay in the map as entries with a null value, so the set of shared keys is
    // the same for every variant.
    OrderedTextMap map { { QStringLiteral("id"), m_id },
        { QStringLiteral("orrinAssetVariantId"), variantOrNull(m_orrinAssetVariantId) },
        { QStringLiteral("orrinAssetVariantHash"), variantOrNull(m_orrinAssetVariantHash) },
        { QStringLiteral("orrinAssetVariantProductionCode"),
            variantOrNull(m_orrinAssetVariantProductionCode) } };
    map << beforeAssetName;
    map.append({ QStringLiteral("assetName"), m_assetName });
    map << rest;
    return map;
}

OrderedTextMap StoredAssetVariant::toMap2() const
{
    return { { QStringLiteral("id"), m_id } };
}

AssetVariantFields StoredAssetVariant::variantFields() const
{
    // Only the returned id is lower-cased; m_id keeps its stored spelling, which id() and the maps
    // go on showing.
    return { uuidFromStored(m_id), m_orrinAssetVariantId, m_orrinAssetVariantHash,
        m_orrinAssetVariantProductionCode, m_assetName };
}

} // namespace sonorell
