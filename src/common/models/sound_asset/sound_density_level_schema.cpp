/*
 * Stores one density level as a document of two texts and declares that shape as an embedded
 * object. Both texts pass through unchecked in either direction; an unknown density comes to light
 * only when SoundAssetMapper parses it.
 */
#include "common/models/sound_asset/sound_density_level_schema.h"

#include "common/persistence/db_doc.h"
#include "common/persistence/db_schema.h"

namespace sonorell {

SoundDensityLevelSchema::SoundDensityLevelSchema(QString density, QString pageUuid)
    : m_density(std::move(density))
    , m_pageUuid(std::move(pageUuid))
{
}

DbSchemaRef SoundDensityLevelSchema::schema()
{
    // Built once, on the first call. SoundAssetSchema refers to this declaration by the same name,
    // so the two texts must change together.
    static const DbSchemaRef declaration = std::make_shared<const DbObjectSchema>(
        QStringLiteral("SoundDensityLevelSchema"), DbObjectKind::embedded,
        std::vector<DbProperty> {
            db::text(QStringLiteral("density")), db::text(QStringLiteral("pageUuid")) });
    return declaration;
}

nlohmann::ordered_json SoundDensityLevelSchema::toDoc() const
{
    return { { "density", dbdoc::of(m_density) }, { "pageUuid", dbdoc::of(m_pageUuid) } };
}

SoundDensityLevelSchema SoundDensityLevelSchema::fromDoc(const nlohmann::ordered_json& doc)
{
    return SoundDensityLevelSchema(dbdoc::text(doc, "density"), dbdoc::text(doc, "pageUuid"));
}

OrderedTextMap SoundDensityLevelSchema::toMap() const
{
    return { { QStringLiteral("density"), m_density }, { QStringLiteral("pageUuid"), m_pageUuid } };
}

} // namespace sonorell
