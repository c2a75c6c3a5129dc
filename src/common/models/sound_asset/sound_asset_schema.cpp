#include "common/models/sound_asset/sound_asset_schema.h"

#include "common/models/installed_asset/embedded_lists.h"
#include "common/persistence/db_doc.h"
#include "common/persistence/db_schema.h"

namespace sonorell {

SoundAssetSchema::SoundAssetSchema(QString id, std::optional<qint64> orrinAssetVariantId,
    std::optional<QString> orrinAssetVariantHash, std::optional<QString> orrinAssetVariantProductionCode,
    QString assetName, QString defaultDisplayName, std::optional<QString> description,
    std::vector<SoundDensityLevelSchema> densityLevels)
    : StoredAssetVariant(std::move(id), orrinAssetVariantId, std::move(orrinAssetVariantHash),
        std::move(orrinAssetVariantProductionCode), std::move(assetName))
    , m_defaultDisplayName(std::move(defaultDisplayName))
    , m_description(std::move(description))
    , m_densityLevels(std::move(densityLevels))
{
}

// The base takes its part from the same document first; the three fields then follow in the order
// the members are declared.
SoundAssetSchema::SoundAssetSchema(const nlohmann::ordered_json& doc)
    : StoredAssetVariant(doc)
    , m_defaultDisplayName(dbdoc::text(doc, "defaultDisplayName"))
    , m_description(dbdoc::optText(doc, "description"))
    , m_densityLevels(EmbeddedLists::fromDoc<SoundDensityLevelSchema>(doc, "densityLevels"))
{
}

DbSchemaRef SoundAssetSchema::schema()
{
    // Built on the first call and shared afterwards. The level list refers to its element type by
    // name, so that text must equal the name SoundDensityLevelSchema declares.
    static const DbSchemaRef declaration = declare(QStringLiteral("SoundAssetSchema"), {},
        { db::text(QStringLiteral("defaultDisplayName")), db::text(QStringLiteral("description"), true),
            db::objectList(QStringLiteral("densityLevels"), QStringLiteral("SoundDensityLevelSchema")) });
    return declaration;
}

nlohmann::ordered_json SoundAssetSchema::toDoc() const
{
    // The base part goes in first; ordered_json keeps insertion order, so newly added keys follow
    // it.
    nlohmann::ordered_json doc = variantDoc();
    doc["defaultDisplayName"] = dbdoc::of(m_defaultDisplayName);
    doc["description"] = dbdoc::of(m_description);
    doc["densityLevels"] = EmbeddedLists::toDoc(m_densityLevels);
    return doc;
}

SoundAssetSchema SoundAssetSchema::fromDoc(const nlohmann::ordered_json& doc)
{
    return SoundAssetSchema(doc);
}

OrderedTextMap SoundAssetSchema::toMap() const
{
    return variantMap({},
        { { QStringLiteral("defaultDisplayName"), m_defaultDisplayName },
            { QStringLiteral("description"), variantOrNull(m_description) },
            { QStringLiteral("densityLevels"), EmbeddedLists::toMap(m_densityLevels) } });
}

DbSchemaList soundAssetSchemaConfig()
{
    // The level declaration has to come along because the sound's declaration only names it.
    return { SoundAssetSchema::schema(), SoundDensityLevelSchema::schema() };
}

} // namespace sonorell
