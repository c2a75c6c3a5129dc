/*
 * Stores a global ambience as a database document. The base class handles the fields shared by
 * asset variants, and this class adds the page id, the display name and the embedded layers on
 * top. Reading passes the whole document to both parts, and writing starts from the base's
 * document.
 */
#include "common/models/global_asset/global_asset_schema.h"

#include "common/models/formula/formula_schema.h"
#include "common/models/installed_asset/embedded_lists.h"
#include "common/persistence/db_doc.h"
#include "common/persistence/db_schema.h"

namespace sonorell {

GlobalAssetSchema::GlobalAssetSchema(QString id, std::optional<qint64> orrinAssetVariantId,
    std::optional<QString> orrinAssetVariantHash, std::optional<QString> orrinAssetVariantProductionCode,
    QString pageUuid, QString assetName, QString defaultDisplayName, std::vector<LayerSchema> layers)
    : StoredAssetVariant(std::move(id), orrinAssetVariantId, std::move(orrinAssetVariantHash),
        std::move(orrinAssetVariantProductionCode), std::move(assetName))
    , m_pageUuid(std::move(pageUuid))
    , m_defaultDisplayName(std::move(defaultDisplayName))
    , m_layers(std::move(layers))
{
}

// The base reads its own fields from the same document, so they need not be listed here.
GlobalAssetSchema::GlobalAssetSchema(const nlohmann::ordered_json& doc)
    : StoredAssetVariant(doc)
    , m_pageUuid(dbdoc::text(doc, "pageUuid"))
    , m_defaultDisplayName(dbdoc::text(doc, "defaultDisplayName"))
    , m_layers(EmbeddedLists::fromDoc<LayerSchema>(doc, "layers"))
{
}

DbSchemaRef GlobalAssetSchema::schema()
{
    // Built once and shared. The layers refer to their declaration by the text "LayerSchema", so
    // the compiler does not notice when that name changes.
    static const DbSchemaRef declaration
        = declare(QStringLiteral("GlobalAssetSchema"), { db::text(QStringLiteral("pageUuid")) },
            { db::text(QStringLiteral("defaultDisplayName")),
                db::objectList(QStringLiteral("layers"), QStringLiteral("LayerSchema")) });
    return declaration;
}

nlohmann::ordered_json GlobalAssetSchema::toDoc() const
{
    // The base's document comes first and the own fields are added to it; reusing one of its keys
    // would overwrite the shared value.
    nlohmann::ordered_json doc = variantDoc();
    doc["pageUuid"] = dbdoc::of(m_pageUuid);
    doc["defaultDisplayName"] = dbdoc::of(m_defaultDisplayName);
    doc["layers"] = EmbeddedLists::toDoc(m_layers);
    return doc;
}

GlobalAssetSchema GlobalAssetSchema::fromDoc(const nlohmann::ordered_json& doc)
{
    return GlobalAssetSchema(doc);
}

OrderedTextMap GlobalAssetSchema::toMap() const
{
    // The two lists split the fields as the declaration does: the page id in the first, the
    // display name in the second.
    return variantMap({ { QStringLiteral("pageUuid"), m_pageUuid } },
        { { QStringLiteral("defaultDisplayName"), m_defaultDisplayName } });
}

DbSchemaList globalAssetSchemaConfig()
{
    // Layers are embedded here and formulas in layers, so both declarations have to accompany the
    // asset's own.
    return { GlobalAssetSchema::schema(), LayerSchema::schema(), FormulaSchema::schema() };
}

} // namespace sonorell
