#include "common/models/configuration/configuration_schema.h"

#include "common/persistence/db_doc.h"

namespace sonorell {

DbSchemaRef ConfigurationSchema::schema()
{
    // Built on the first call and kept for the life of the program; later calls share the same
    // object. The language makes this first initialisation happen once even with several threads.
    static const DbSchemaRef declaration = std::make_shared<const DbObjectSchema>(
        QStringLiteral("ConfigurationSchema"), DbObjectKind::topLevel,
        std::vector<DbProperty> { db::primaryKey(QStringLiteral("id")),
            db::object(QStringLiteral("playback"), AppPlaybackConfigSchema::schema()->name()),
            db::object(QStringLiteral("targetCurves"), TargetCurvesSchema::schema()->name()),
            db::integer(QStringLiteral("musicHistoryLength"), true),
            db::integer(QStringLiteral("playlistLength"), true),
            db::text(QStringLiteral("orrinAssetVariantHash"), true),
            db::integer(QStringLiteral("orrinAssetVariantId"), true),
            db::text(QStringLiteral("orrinAssetVariantProductionCode"), true),
            db::text(QStringLiteral("orrinAssetVariantType"), true) });
    return declaration;
}

nlohmann::ordered_json ConfigurationSchema::toDoc() const
{
    // Every property is listed, whether set or not. The ordered JSON type keeps the keys in the
    // order written here.
    return { { "id", dbdoc::of(m_fields.id) }, { "playback", dbdoc::ofEmbedded(m_fields.playback) },
        { "targetCurves", dbdoc::ofEmbedded(m_fields.targetCurves) },
        { "musicHistoryLength", dbdoc::of(m_fields.musicHistoryLength) },
        { "playlistLength", dbdoc::of(m_fields.playlistLength) },
        { "orrinAssetVariantHash", dbdoc::of(m_fields.orrinAssetVariantHash) },
        { "orrinAssetVariantId", dbdoc::of(m_fields.orrinAssetVariantId) },
        { "orrinAssetVariantProductionCode", dbdoc::of(m_fields.orrinAssetVariantProductionCode) },
        { "orrinAssetVariantType", dbdoc::of(m_fields.orrinAssetVariantType) } };
}

ConfigurationSchema ConfigurationSchema::fromDoc(const nlohmann::ordered_json& doc)
{
    // Only the id goes into a member that cannot be absent. Whether playback and curves are there
    // is judged later, in ConfigurationMapper::mapToA.
    return ConfigurationSchema({ .id = dbdoc::text(doc, "id"),
        .playback = dbdoc::embedded<AppPlaybackConfigSchema>(doc, "playback"),
        .targetCurves = dbdoc::embedded<TargetCurvesSchema>(doc, "targetCurves"),
        .musicHistoryLength = dbdoc::optInteger(doc, "musicHistoryLength"),
        .playlistLength = dbdoc::optInteger(doc, "playlistLength"),
        .orrinAssetVariantHash = dbdoc::optText(doc, "orrinAssetVariantHash"),
        .orrinAssetVariantId = dbdoc::optInteger(doc, "orrinAssetVariantId"),
        .orrinAssetVariantProductionCode = dbdoc::optText(doc, "orrinAssetVariantProductionCode"),
        .orrinAssetVariantType = dbdoc::optText(doc, "orrinAssetVariantType") });
}

DbSchemaList configurationSchemaConfig()
{
    // The playback part types and FormulaSchema are not named in ConfigurationSchema's own
    // declaration, so they must be listed here by hand, as must a type newly embedded at some
    // deeper level.
    return { ConfigurationSchema::schema(), AppPlaybackConfigSchema::schema(),
        AppPlaybackDecisiveTransitionsConfigSchema::schema(),
        AppPlaybackIndecisiveTransitionsConfigSchema::schema(), AppPlaybackShuffleConfigSchema::schema(),
        AppPlaybackSmoothingConfigSchema::schema(), AppPlaybackStackVolumeConfigSchema::schema(),
        AppPlaybackMaxAmountConfigSchema::schema(), TargetCurvesSchema::schema(), FormulaSchema::schema() };
}

} // namespace sonorell
