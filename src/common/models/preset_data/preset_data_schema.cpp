#include "common/models/preset_data/preset_data_schema.h"

#include "common/models/config/schema_support.h"
#include "common/persistence/db_doc.h"
#include "common/models/parameters/parameters_schema.h"

namespace sonorell {

// Properties declared with true are exactly those that are std::optional in Fields. The defaults
// come from the same PresetDefaults constants that initialise Fields, so a record created in
// memory and the declaration start from the same values.
DbSchemaRef PresetDataSchema::schema()
{
    using namespace PresetDefaults;
    // Built on the first call and shared by later ones; C++ guarantees that concurrent first calls
    // still initialise a local static once. The object lists refer to their element types by text,
    // which the compiler does not check against the classes.
    static const DbSchemaRef declaration
        = std::make_shared<const DbObjectSchema>(QStringLiteral("PresetDataSchema"), DbObjectKind::topLevel,
            std::vector<DbProperty> { db::primaryKey(QStringLiteral("id")),
                db::text(QStringLiteral("aliasProductionCode"), true),
                db::integer(QStringLiteral("assetVariantId"), true),
                db::text(QStringLiteral("orrinAssetVariantHash"), true),
                // The preset data provider looks presets up by it.
                db::indexed(db::text(QStringLiteral("orrinAssetVariantProductionCode"), true)),
                db::withDefault(db::integer(QStringLiteral("defaultLocal")), kDefaultLocal),
                db::withDefault(db::text(QStringLiteral("soundPanelName")), kSoundPanelName),
                db::withDefault(db::text(QStringLiteral("locsitPanelName")), kLocsitPanelName),
                db::withDefault(db::text(QStringLiteral("defaultSituation")), kDefaultSituation),
                db::withDefault(db::text(QStringLiteral("defaultDisplayName")), kDefaultDisplayName),
                db::text(QStringLiteral("skinAliasProductionCode"), true),
                db::list(QStringLiteral("tags"), DbValueType::text),
                db::objectList(QStringLiteral("locals"), QStringLiteral("LocalConfigSchema")),
                db::objectList(QStringLiteral("globals"), QStringLiteral("GlobalConfigSchema")),
                db::objectList(QStringLiteral("sounds"), QStringLiteral("SoundConfigSchema")),
                db::objectList(QStringLiteral("scenes"), QStringLiteral("SceneConfigSchema")),
                db::objectList(QStringLiteral("special"), QStringLiteral("SpecialConfigSchema")),
                db::objectList(
                    QStringLiteral("situationMapping"), QStringLiteral("SituationMappingConfigSchema")) });
    return declaration;
}

// Each property gets its key even when it has no value: an assetVariantId of 42 is written as the
// number 42, an unset one as JSON null.
nlohmann::ordered_json PresetDataSchema::toDoc() const
{
    using SchemaSupport::docList;
    const Fields& f = m_fields;
    // nlohmann makes an object of the outer braces because each entry is a pair that starts with a
    // string; one entry of another shape would turn the whole value into an array. The ordered
    // type keeps the keys in the order written here. Both arms of the assetVariantId choice are
    // wrapped in ordered_json because a conditional expression needs a common type.
    return { { "id", dbdoc::of(f.id) }, { "aliasProductionCode", dbdoc::of(f.aliasProductionCode) },
        { "assetVariantId",
            f.assetVariantId ? nlohmann::ordered_json(*f.assetVariantId) : nlohmann::ordered_json() },
        { "orrinAssetVariantHash", dbdoc::of(f.orrinAssetVariantHash) },
        { "orrinAssetVariantProductionCode", dbdoc::of(f.orrinAssetVariantProductionCode) },
        { "defaultLocal", f.defaultLocal }, { "soundPanelName", dbdoc::of(f.soundPanelName) },
        { "locsitPanelName", dbdoc::of(f.locsitPanelName) },
        { "defaultSituation", dbdoc::of(f.defaultSituation) },
        { "defaultDisplayName", dbdoc::of(f.defaultDisplayName) },
        { "skinAliasProductionCode", dbdoc::of(f.skinAliasProductionCode) }, { "tags", dbdoc::of(f.tags) },
        { "locals", docList(f.locals) }, { "globals", docList(f.globals) }, { "sounds", docList(f.sounds) },
        { "scenes", docList(f.scenes) }, { "special", docList(f.special) },
        { "situationMapping", docList(f.situationMapping) } };
}

PresetDataSchema PresetDataSchema::fromDoc(const nlohmann::ordered_json& doc)
{
    using SchemaSupport::fromDocList;
    return PresetDataSchema({
        .id = dbdoc::text(doc, "id"),
        .aliasProductionCode = dbdoc::optText(doc, "aliasProductionCode"),
        .assetVariantId = dbdoc::optInteger(doc, "assetVariantId"),
        .orrinAssetVariantHash = dbdoc::optText(doc, "orrinAssetVariantHash"),
        .orrinAssetVariantProductionCode = dbdoc::optText(doc, "orrinAssetVariantProductionCode"),
        .defaultLocal = dbdoc::integer(doc, "defaultLocal"),
        .soundPanelName = dbdoc::text(doc, "soundPanelName"),
        .locsitPanelName = dbdoc::text(doc, "locsitPanelName"),
        .defaultSituation = dbdoc::text(doc, "defaultSituation"),
        .defaultDisplayName = dbdoc::text(doc, "defaultDisplayName"),
        .skinAliasProductionCode = dbdoc::optText(doc, "skinAliasProductionCode"),
        .tags = dbdoc::textList(doc, "tags"),
        .locals = fromDocList<LocalConfigSchema>(doc, "locals"),
        .globals = fromDocList<GlobalConfigSchema>(doc, "globals"),
        .sounds = fromDocList<SoundConfigSchema>(doc, "sounds"),
        .scenes = fromDocList<SceneConfigSchema>(doc, "scenes"),
        .special = fromDocList<SpecialConfigSchema>(doc, "special"),
        .situationMapping = fromDocList<SituationMappingConfigSchema>(doc, "situationMapping"),
    });
}

OrderedTextMap PresetDataSchema::toMap() const
{
    using SchemaSupport::embeddedList;
    using SchemaSupport::optional;
    const Fields& f = m_fields;
    return { { QStringLiteral("id"), f.id },
        { QStringLiteral("aliasProductionCode"), optional(f.aliasProductionCode) },
        { QStringLiteral("assetVariantId"), optional(f.assetVariantId) },
        { QStringLiteral("orrinAssetVariantHash"), optional(f.orrinAssetVariantHash) },
        { QStringLiteral("orrinAssetVariantProductionCode"), optional(f.orrinAssetVariantProductionCode) },
        { QStringLiteral("defaultLocal"), f.defaultLocal },
        { QStringLiteral("soundPanelName"), f.soundPanelName },
        { QStringLiteral("locsitPanelName"), f.locsitPanelName },
        { QStringLiteral("defaultSituation"), f.defaultSituation },
        { QStringLiteral("defaultDisplayName"), f.defaultDisplayName },
        { QStringLiteral("skinAliasProductionCode"), optional(f.skinAliasProductionCode) },
        { QStringLiteral("tags"), f.tags }, { QStringLiteral("locals"), embeddedList(f.locals) },
        { QStringLiteral("globals"), embeddedList(f.globals) },
        { QStringLiteral("sounds"), embeddedList(f.sounds) },
        { QStringLiteral("scenes"), embeddedList(f.scenes) },
        { QStringLiteral("special"), embeddedList(f.special) },
        { QStringLiteral("situationMapping"), embeddedList(f.situationMapping) } };
}

// Touches none of the embedded lists, so its cost does not grow with the size of the preset.
OrderedTextMap PresetDataSchema::toMap2() const
{
    return { { QStringLiteral("id"), m_fields.id } };
}

// Lists the preset, the element types of its six object lists, and ParametersSchema, which the
// preset does not name directly because it belongs to the scenes. A new object list in
// PresetDataSchema::schema needs its element type here too, or the layout lacks that type.
DbSchemaList presetDataSchemaConfig()
{
    return { PresetDataSchema::schema(), LocalConfigSchema::schema(), GlobalConfigSchema::schema(),
        SoundConfigSchema::schema(), SceneConfigSchema::schema(), ParametersSchema::schema(),
        SpecialConfigSchema::schema(), SituationMappingConfigSchema::schema() };
}

} // namespace sonorell
