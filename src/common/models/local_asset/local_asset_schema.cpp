#include "common/models/local_asset/local_asset_schema.h"

#include "common/models/formula/formula_schema.h"
#include "common/models/installed_asset/embedded_lists.h"
#include "common/persistence/db_doc.h"
#include "common/persistence/db_schema.h"

namespace sonorell {

LocalAssetSchema::LocalAssetSchema(QString id, std::optional<qint64> orrinAssetVariantId,
    std::optional<QString> orrinAssetVariantHash, std::optional<QString> orrinAssetVariantProductionCode,
    QString assetName, QString defaultDisplayName, std::optional<QString> description,
    std::vector<LocalSituationSchema> localSituations, std::vector<LocalSituationMusicSchema> musicAliasIds)
    : StoredAssetVariant(std::move(id), orrinAssetVariantId, std::move(orrinAssetVariantHash),
        std::move(orrinAssetVariantProductionCode), std::move(assetName))
    , m_defaultDisplayName(std::move(defaultDisplayName))
    , m_description(std::move(description))
    , m_localSituations(std::move(localSituations))
    , m_musicAliasIds(std::move(musicAliasIds))
{
}

// The base class reads its own fields from the same document first. The description is read with
// optText because it is the one field of this class that may be absent.
LocalAssetSchema::LocalAssetSchema(const nlohmann::ordered_json& doc)
    : StoredAssetVariant(doc)
    , m_defaultDisplayName(dbdoc::text(doc, "defaultDisplayName"))
    , m_description(dbdoc::optText(doc, "description"))
    , m_localSituations(EmbeddedLists::fromDoc<LocalSituationSchema>(doc, "localSituations"))
    , m_musicAliasIds(EmbeddedLists::fromDoc<LocalSituationMusicSchema>(doc, "musicAliasIds"))
{
}

DbSchemaRef LocalAssetSchema::schema()
{
    // Made once and shared by later calls. The embedded types are referred to by text, so these
    // names must equal the ones LocalSituationSchema and LocalSituationMusicSchema declare for
    // themselves.
    static const DbSchemaRef declaration = declare(QStringLiteral("LocalAssetSchema"), {},
        { db::text(QStringLiteral("defaultDisplayName")), db::text(QStringLiteral("description"), true),
            db::objectList(QStringLiteral("localSituations"), QStringLiteral("LocalSituationSchema")),
            db::objectList(QStringLiteral("musicAliasIds"), QStringLiteral("LocalSituationMusicSchema")) });
    return declaration;
}

nlohmann::ordered_json LocalAssetSchema::toDoc() const
{
    // Starts from the base class's fields; ordered_json keeps insertion order, so the location's
    // own keys follow them.
    nlohmann::ordered_json doc = variantDoc();
    doc["defaultDisplayName"] = dbdoc::of(m_defaultDisplayName);
    doc["description"] = dbdoc::of(m_description);
    doc["localSituations"] = EmbeddedLists::toDoc(m_localSituations);
    doc["musicAliasIds"] = EmbeddedLists::toDoc(m_musicAliasIds);
    return doc;
}

LocalAssetSchema LocalAssetSchema::fromDoc(const nlohmann::ordered_json& doc)
{
    return LocalAssetSchema(doc);
}

OrderedTextMap LocalAssetSchema::toMap() const
{
    return variantMap({},
        { { QStringLiteral("defaultDisplayName"), m_defaultDisplayName },
            { QStringLiteral("description"), variantOrNull(m_description) },
            { QStringLiteral("localSituations"), EmbeddedLists::toMap(m_localSituations) },
            { QStringLiteral("musicAliasIds"), EmbeddedLists::toMap(m_musicAliasIds) } });
}

DbSchemaList localAssetSchemaConfig()
{
    // The embedded declarations are listed beside the location's because they are linked by name:
    // the location names its two situation types, and LocalSituationSchema in turn names
    // LayerSchema.
    return { LocalAssetSchema::schema(), LocalSituationSchema::schema(), LocalSituationMusicSchema::schema(),
        LayerSchema::schema(), FormulaSchema::schema() };
}

} // namespace sonorell
