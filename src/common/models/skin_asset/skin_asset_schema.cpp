/*
 * Stores a skin by adding its display name, background opacity and colour list to what
 * StoredAssetVariant already handles. Declaration, reading, writing and the map each combine the
 * base's part with the skin's own, so a new skin property has to be added to all four.
 */
#include "common/models/skin_asset/skin_asset_schema.h"

#include "common/models/installed_asset/embedded_lists.h"
#include "common/persistence/db_doc.h"
#include "common/persistence/db_schema.h"

namespace sonorell {

SkinAssetSchema::SkinAssetSchema(QString id, std::optional<qint64> orrinAssetVariantId,
    std::optional<QString> orrinAssetVariantHash, std::optional<QString> orrinAssetVariantProductionCode,
    QString assetName, QString defaultDisplayName, double backgroundOpacity, std::vector<ColorSchema> colors)
    : StoredAssetVariant(std::move(id), orrinAssetVariantId, std::move(orrinAssetVariantHash),
        std::move(orrinAssetVariantProductionCode), std::move(assetName))
    , m_defaultDisplayName(std::move(defaultDisplayName))
    , m_backgroundOpacity(backgroundOpacity)
    , m_colors(std::move(colors))
{
}

// Base and members read from the same document, each its own keys; the base comes first because
// C++ initialises it before the members.
SkinAssetSchema::SkinAssetSchema(const nlohmann::ordered_json& doc)
    : StoredAssetVariant(doc)
    , m_defaultDisplayName(dbdoc::text(doc, "defaultDisplayName"))
    , m_backgroundOpacity(dbdoc::real(doc, "backgroundOpacity"))
    , m_colors(EmbeddedLists::fromDoc<ColorSchema>(doc, "colors"))
{
}

DbSchemaRef SkinAssetSchema::schema()
{
    // The list names its element type only by text, which has to equal the name ColorSchema
    // declares for itself.
    static const DbSchemaRef declaration = declare(QStringLiteral("SkinAssetSchema"), {},
        { db::text(QStringLiteral("defaultDisplayName")), db::real(QStringLiteral("backgroundOpacity")),
            db::objectList(QStringLiteral("colors"), QStringLiteral("ColorSchema")) });
    return declaration;
}

nlohmann::ordered_json SkinAssetSchema::toDoc() const
{
    // Starts from the base's document and then assigns the skin's keys. ordered_json keeps
    // insertion order, so new keys land behind the base's; a key the base already used would be
    // overwritten.
    nlohmann::ordered_json doc = variantDoc();
    doc["defaultDisplayName"] = dbdoc::of(m_defaultDisplayName);
    doc["backgroundOpacity"] = m_backgroundOpacity;
    doc["colors"] = EmbeddedLists::toDoc(m_colors);
    return doc;
}

SkinAssetSchema SkinAssetSchema::fromDoc(const nlohmann::ordered_json& doc)
{
    return SkinAssetSchema(doc);
}

OrderedTextMap SkinAssetSchema::toMap() const
{
    return variantMap({},
        { { QStringLiteral("defaultDisplayName"), m_defaultDisplayName },
            { QStringLiteral("backgroundOpacity"), m_backgroundOpacity },
            { QStringLiteral("colors"), EmbeddedLists::toMap(m_colors) } });
}

DbSchemaList skinAssetSchemaConfig()
{
    // The skin's declaration refers to ColorSchema by name, so both are handed out together.
    return { SkinAssetSchema::schema(), ColorSchema::schema() };
}

} // namespace sonorell
