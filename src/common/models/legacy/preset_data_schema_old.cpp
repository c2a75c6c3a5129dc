/*
 * Declares an old preset to the database and converts whole presets, nested configurations
 * included, to and from documents and to display maps. Single values are converted here one by
 * one, while the lists of objects go through the SchemaSupport helpers. The property names are
 * repeated in the declaration, in both document conversions and in the full map, and have to agree
 * in all of them. The free function at the end gathers the declarations of the preset and of the
 * types it holds.
 */
#include "common/models/legacy/preset_data_schema_old.h"

#include "common/models/config/schema_support.h"
#include "common/models/legacy/parameters_schema_old.h"
#include "common/persistence/db_doc.h"

namespace sonorell {

DbSchemaRef PresetDataSchemaOld::schema()
{
    // Scenes are declared with linkList because they are top-level objects of their own; the other
    // four object lists use objectList. The type names are the stored ones, such as
    // "SceneConfigSchema" for SceneConfigSchemaOld, and must match what each type declares. The
    // four properties passed true are those held as std::optional in Fields.
    static const DbSchemaRef declaration = std::make_shared<const DbObjectSchema>(
        QStringLiteral("PresetDataSchema"), DbObjectKind::topLevel,
        std::vector<DbProperty> { db::primaryKey(QStringLiteral("id")),
            db::integer(QStringLiteral("aliasId"), true), db::integer(QStringLiteral("assetVariantId"), true),
            db::text(QStringLiteral("orrinAssetVariantHash"), true),
            db::text(QStringLiteral("orrinAssetVariantProductionCode"), true),
            db::integer(QStringLiteral("defaultLocal")), db::text(QStringLiteral("soundPanelName")),
            db::text(QStringLiteral("defaultSituation")), db::text(QStringLiteral("defaultDisplayName")),
            db::list(QStringLiteral("tags"), DbValueType::text),
            db::objectList(QStringLiteral("locals"), QStringLiteral("LocalConfigSchema")),
            db::objectList(QStringLiteral("globals"), QStringLiteral("GlobalConfigSchema")),
            db::objectList(QStringLiteral("sounds"), QStringLiteral("SoundConfigSchema")),
            db::linkList(QStringLiteral("scenes"), QStringLiteral("SceneConfigSchema")),
            db::objectList(QStringLiteral("special"), QStringLiteral("SpecialConfigSchema")) });
    return declaration;
}

nlohmann::ordered_json PresetDataSchemaOld::toDoc() const
{
    using SchemaSupport::docList;
    const Fields& f = m_fields;
    // All fifteen keys are written whether or not an optional has a value, so a document has the
    // same set of keys for each preset. Only defaultLocal, a plain integer, needs no conversion.
    return { { "id", dbdoc::of(f.id) }, { "aliasId", dbdoc::of(f.aliasId) },
        { "assetVariantId", dbdoc::of(f.assetVariantId) },
        { "orrinAssetVariantHash", dbdoc::of(f.orrinAssetVariantHash) },
        { "orrinAssetVariantProductionCode", dbdoc::of(f.orrinAssetVariantProductionCode) },
        { "defaultLocal", f.defaultLocal }, { "soundPanelName", dbdoc::of(f.soundPanelName) },
        { "defaultSituation", dbdoc::of(f.defaultSituation) },
        { "defaultDisplayName", dbdoc::of(f.defaultDisplayName) }, { "tags", dbdoc::of(f.tags) },
        { "locals", docList(f.locals) }, { "globals", docList(f.globals) }, { "sounds", docList(f.sounds) },
        { "scenes", docList(f.scenes) }, { "special", docList(f.special) } };
}

PresetDataSchemaOld PresetDataSchemaOld::fromDoc(const nlohmann::ordered_json& doc)
{
    using SchemaSupport::fromDocList;
    // Designated initialisers must follow the order in which Fields declares its members. One that
    // is left out compiles and takes the member's default: without the defaultLocal entry, each
    // preset would be read with 0 there. The list helpers need their element type spelled out,
    // since the document argument does not tell it.
    return PresetDataSchemaOld({
        .id = dbdoc::text(doc, "id"),
        .aliasId = dbdoc::optInteger(doc, "aliasId"),
        .assetVariantId = dbdoc::optInteger(doc, "assetVariantId"),
        .orrinAssetVariantHash = dbdoc::optText(doc, "orrinAssetVariantHash"),
        .orrinAssetVariantProductionCode = dbdoc::optText(doc, "orrinAssetVariantProductionCode"),
        .defaultLocal = dbdoc::integer(doc, "defaultLocal"),
        .soundPanelName = dbdoc::text(doc, "soundPanelName"),
        .defaultSituation = dbdoc::text(doc, "defaultSituation"),
        .defaultDisplayName = dbdoc::text(doc, "defaultDisplayName"),
        .tags = dbdoc::textList(doc, "tags"),
        .locals = fromDocList<LocalConfigSchema>(doc, "locals"),
        .globals = fromDocList<GlobalConfigSchema>(doc, "globals"),
        .sounds = fromDocList<SoundConfigSchema>(doc, "sounds"),
        .scenes = fromDocList<SceneConfigSchemaOld>(doc, "scenes"),
        .special = fromDocList<SpecialConfigSchema>(doc, "special"),
    });
}

OrderedTextMap PresetDataSchemaOld::toMap() const
{
    using SchemaSupport::embeddedList;
    using SchemaSupport::optional;
    const Fields& f = m_fields;
    // The name optional means the SchemaSupport helper brought in above, not std::optional. Scenes
    // go through embeddedList like the other lists, although the declaration links them, so the
    // map shows their contents rather than references.
    return { { QStringLiteral("id"), f.id }, { QStringLiteral("aliasId"), optional(f.aliasId) },
        { QStringLiteral("assetVariantId"), optional(f.assetVariantId) },
        { QStringLiteral("orrinAssetVariantHash"), optional(f.orrinAssetVariantHash) },
        { QStringLiteral("orrinAssetVariantProductionCode"), optional(f.orrinAssetVariantProductionCode) },
        { QStringLiteral("defaultLocal"), f.defaultLocal },
        { QStringLiteral("soundPanelName"), f.soundPanelName },
        { QStringLiteral("defaultSituation"), f.defaultSituation },
        { QStringLiteral("defaultDisplayName"), f.defaultDisplayName }, { QStringLiteral("tags"), f.tags },
        { QStringLiteral("locals"), embeddedList(f.locals) },
        { QStringLiteral("globals"), embeddedList(f.globals) },
        { QStringLiteral("sounds"), embeddedList(f.sounds) },
        { QStringLiteral("scenes"), embeddedList(f.scenes) },
        { QStringLiteral("special"), embeddedList(f.special) } };
}

// Stopping at the id keeps the five nested lists out, so that showing a linked preset does not
// expand all of its configuration.
OrderedTextMap PresetDataSchemaOld::toMap2() const
{
    return { { QStringLiteral("id"), m_fields.id } };
}

DbSchemaList presetDataSchemaConfigOld()
{
    // The parameters type is listed although the preset never names it, because its scenes do.
    // Only the preset, scene and parameters entries come from old classes; the other four are the
    // same types that are used outside this layout, so a change to one of their declarations
    // changes this list as well.
    return { PresetDataSchemaOld::schema(), LocalConfigSchema::schema(), GlobalConfigSchema::schema(),
        SoundConfigSchema::schema(), SceneConfigSchemaOld::schema(), ParametersSchemaOld::schema(),
        SpecialConfigSchema::schema() };
}

} // namespace sonorell
