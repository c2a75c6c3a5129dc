#include "common/models/music_asset/music_asset_schema.h"

#include "common/models/formula/formula_schema.h"
#include "common/models/installed_asset/embedded_lists.h"
#include "common/persistence/db_doc.h"
#include "common/persistence/db_schema.h"

namespace sonorell {

MusicAssetSchema::MusicAssetSchema(QString id, std::optional<qint64> orrinAssetVariantId,
    std::optional<QString> orrinAssetVariantHash, std::optional<QString> orrinAssetVariantProductionCode,
    QString pageUuid, QString assetName, std::optional<QString> description, std::vector<LayerSchema> layers)
    : StoredAssetVariant(std::move(id), orrinAssetVariantId, std::move(orrinAssetVariantHash),
        std::move(orrinAssetVariantProductionCode), std::move(assetName))
    , m_pageUuid(std::move(pageUuid))
    , m_description(std::move(description))
    , m_layers(std::move(layers))
{
}

// The base reads its own fields from the same doc before the members here are read.
MusicAssetSchema::MusicAssetSchema(const nlohmann::ordered_json& doc)
    : StoredAssetVariant(doc)
    , m_pageUuid(dbdoc::text(doc, "pageUuid"))
    , m_description(dbdoc::optText(doc, "description"))
    , m_layers(EmbeddedLists::fromDoc<LayerSchema>(doc, "layers"))
{
}

DbSchemaRef MusicAssetSchema::schema()
{
    // Built on the first call, once even if several threads arrive together, and shared by later
    // callers.
    static const DbSchemaRef declaration
        = declare(QStringLiteral("MusicAssetSchema"), { db::text(QStringLiteral("pageUuid")) },
            { db::text(QStringLiteral("description"), true),
                db::objectList(QStringLiteral("layers"), QStringLiteral("LayerSchema")) });
    return declaration;
}

nlohmann::ordered_json MusicAssetSchema::toDoc() const
{
    // The common fields come first because ordered_json keeps insertion order.
    nlohmann::ordered_json doc = variantDoc();
    doc["pageUuid"] = dbdoc::of(m_pageUuid);
    doc["description"] = dbdoc::of(m_description);
    doc["layers"] = EmbeddedLists::toDoc(m_layers);
    return doc;
}

MusicAssetSchema MusicAssetSchema::fromDoc(const nlohmann::ordered_json& doc)
{
    return MusicAssetSchema(doc);
}

OrderedTextMap MusicAssetSchema::toMap() const
{
    // The two lists split the fields as schema() does: pageUuid in the first, description and
    // layers in the second.
    return variantMap({ { QStringLiteral("pageUuid"), m_pageUuid } },
        { { QStringLiteral("description"), variantOrNull(m_description) },
            { QStringLiteral("layers"), EmbeddedLists::toMap(m_layers) } });
}

DbSchemaList musicAssetSchemaConfig()
{
    // The layers property refers to LayerSchema by name only, so that declaration has to be listed
    // along with the asset's own.
    return { MusicAssetSchema::schema(), LayerSchema::schema(), FormulaSchema::schema() };
}

} // namespace sonorell
