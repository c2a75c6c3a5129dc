#include "common/models/locsit_music_map_asset/locsit_music_map_asset_schema.h"

#include "common/persistence/db_doc.h"
#include "common/persistence/db_schema.h"

#include <QVariant>

namespace sonorell {

LocSitMusicMapAssetSchema::LocSitMusicMapAssetSchema(std::optional<qint64> orrinAssetVariantId,
    std::optional<QString> orrinAssetVariantHash, QString productionCode, QString variantName,
    QString assetName)
    : m_orrinAssetVariantId(orrinAssetVariantId)
    , m_orrinAssetVariantHash(std::move(orrinAssetVariantHash))
    , m_productionCode(std::move(productionCode))
    , m_variantName(std::move(variantName))
    , m_assetName(std::move(assetName))
{
}

// Declared as embedded, unlike the map rows, because the asset is kept inside its alias record.
// The declaration is created once and then shared.
DbSchemaRef LocSitMusicMapAssetSchema::schema()
{
    static const DbSchemaRef declaration = std::make_shared<const DbObjectSchema>(
        QStringLiteral("LocSitMusicMapAssetSchema"), DbObjectKind::embedded,
        std::vector<DbProperty> { db::integer(QStringLiteral("orrinAssetVariantId"), true),
            db::text(QStringLiteral("orrinAssetVariantHash"), true),
            db::text(QStringLiteral("productionCode")), db::text(QStringLiteral("variantName")),
            db::text(QStringLiteral("assetName")) });
    return declaration;
}

nlohmann::ordered_json LocSitMusicMapAssetSchema::toDoc() const
{
    // The id is wrapped in a JSON value by hand so that a missing one is written as null; the key
    // is present either way.
    return { { "orrinAssetVariantId",
                 m_orrinAssetVariantId ? nlohmann::ordered_json(*m_orrinAssetVariantId) : nullptr },
        { "orrinAssetVariantHash", dbdoc::of(m_orrinAssetVariantHash) },
        { "productionCode", dbdoc::of(m_productionCode) }, { "variantName", dbdoc::of(m_variantName) },
        { "assetName", dbdoc::of(m_assetName) } };
}

LocSitMusicMapAssetSchema LocSitMusicMapAssetSchema::fromDoc(const nlohmann::ordered_json& doc)
{
    // Only the id and the hash are read as optional, matching the two properties declared with
    // true.
    return LocSitMusicMapAssetSchema(dbdoc::optInteger(doc, "orrinAssetVariantId"),
        dbdoc::optText(doc, "orrinAssetVariantHash"), dbdoc::text(doc, "productionCode"),
        dbdoc::text(doc, "variantName"), dbdoc::text(doc, "assetName"));
}

OrderedTextMap LocSitMusicMapAssetSchema::toMap() const
{
    // Extends the short form, so a field added to toMap2() appears here as well.
    OrderedTextMap map = toMap2();
    // Position 1 places the hash directly after the id. This relies on toMap2() listing the id
    // first, which it does even when the id is missing.
    map.insert(1,
        { QStringLiteral("orrinAssetVariantHash"),
            m_orrinAssetVariantHash ? QVariant(*m_orrinAssetVariantHash) : QVariant() });
    return map;
}

OrderedTextMap LocSitMusicMapAssetSchema::toMap2() const
{
    // Leaves out the hash; a missing id is shown as an invalid QVariant.
    return { { QStringLiteral("orrinAssetVariantId"),
                 m_orrinAssetVariantId ? QVariant(*m_orrinAssetVariantId) : QVariant() },
        { QStringLiteral("productionCode"), m_productionCode },
        { QStringLiteral("variantName"), m_variantName }, { QStringLiteral("assetName"), m_assetName } };
}

} // namespace sonorell
