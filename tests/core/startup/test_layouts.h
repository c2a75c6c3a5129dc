/*
 * Builds the table declarations of the old and the current stored layouts as lists of shared,
 * immutable schema objects. The short helpers at the top turn plain names into schema objects, and
 * the table functions are written with them. presetGroup and assetGroup switch between integer
 * references and production-code references by one flag, so a change outside that flag reaches
 * both layouts. integerIdLayout and currentLayout then merge the groups and the single tables into
 * one list each.
 */
#pragma once

#include "common/persistence/db_schema.h"

#include <QString>

#include <memory>
#include <vector>

// Small declarations of the stored layouts that the migration to version 13 reads and writes: the same type
// and property names, only the properties those steps touch.
namespace sonorell::tests::layouts {

// Takes the properties by value and moves them into the schema, so callers can hand over a
// temporary list or a moved one without a second copy. The object is created const and shared, so
// a declaration can't change once it is in a layout.
inline DbSchemaRef type(
    const char* name, std::vector<DbProperty> properties, DbObjectKind kind = DbObjectKind::topLevel)
{
    return std::make_shared<const DbObjectSchema>(QString::fromLatin1(name), kind, std::move(properties));
}

inline DbSchemaRef embedded(const char* name, std::vector<DbProperty> properties)
{
    return type(name, std::move(properties), DbObjectKind::embedded);
}

inline QString s(const char* text)
{
    return QString::fromLatin1(text);
}

// An asset variant: its key and its back-end variant id (none for a private variant).
inline DbSchemaRef variant(
    const char* name, const char* idProperty = "orrinAssetVariantId", std::vector<DbProperty> more = {})
{
    std::vector<DbProperty> properties { db::primaryKey(s("id")), db::integer(s(idProperty), true) };
    // The extra properties follow the two common ones: skinVariant ends up with id,
    // orrinAssetVariantId and orrinAssetVariantProductionCode, in that order.
    properties.insert(properties.end(), more.begin(), more.end());
    return type(name, std::move(properties));
}

inline DbSchemaRef skinVariant()
{
    return variant(
        "SkinAssetSchema", "orrinAssetVariantId", { db::text(s("orrinAssetVariantProductionCode"), true) });
}

// Links from an alias to its asset, one property per asset type. With false the list has six
// links, with true it has eight.
inline std::vector<DbProperty> aliasLinks(bool current)
{
    std::vector<DbProperty> links { db::object(s("globalAssetVariant"), s("GlobalAssetSchema")),
        db::object(s("localAssetVariant"), s("LocalAssetSchema")),
        db::object(s("musicAssetVariant"), s("MusicAssetSchema")),
        db::object(s("soundAssetVariant"), s("SoundAssetSchema")),
        db::object(s("presetAssetVariant"), s("PresetDataSchema")),
        db::object(s("skinAssetVariant"), s("SkinAssetSchema")) };
    // integerIdLayout declares no ConfigurationSchema, so the old alias must not link to it;
    // currentLayout declares both types named here.
    if (current) {
        links.push_back(db::object(s("configurationAssetVariant"), s("ConfigurationSchema")));
        links.push_back(db::object(s("universeAssetVariant"), s("UniverseSchema")));
    }
    return links;
}

// Keyed by the integer id up to version 11.
inline DbSchemaRef oldAlias()
{
    std::vector<DbProperty> properties { db::primaryKey(s("id"), DbValueType::integer), db::text(s("name")),
        db::list(s("tags"), DbValueType::text), db::text(s("assetVariantProductionCode")) };
    // The temporary list lives until the loop ends, so its elements can be moved out instead of
    // copied.
    for (DbProperty& link : aliasLinks(false)) {
        properties.push_back(std::move(link));
    }
    return type("AliasSchema", std::move(properties));
}

// Has the same type name as the old alias but is keyed by the text aliasProductionCode instead of
// the integer id, so one layout can hold just one of the two. The two private flags are new here
// as well.
inline DbSchemaRef currentAlias()
{
    std::vector<DbProperty> properties { db::primaryKey(s("aliasProductionCode")), db::text(s("name")),
        db::list(s("tags"), DbValueType::text), db::text(s("assetVariantProductionCode")),
        db::boolean(s("aliasIsPrivate")), db::boolean(s("assetVariantIsPrivate")) };
    for (DbProperty& link : aliasLinks(true)) {
        properties.push_back(std::move(link));
    }
    return type("AliasSchema", std::move(properties));
}

// Up to version 9 a universe had one display name and one tag.
inline DbSchemaRef oldUniverse()
{
    return type(
        "UniverseSchema", { db::primaryKey(s("id")), db::text(s("displayName")), db::text(s("tag"), true) });
}

// Against the old form, displayName has become defaultDisplayName, the single tag has become the
// list tags, and orrinAssetVariantId has been added. The key stays id, so a row can be matched
// across both forms.
inline DbSchemaRef currentUniverse()
{
    return type("UniverseSchema",
        { db::primaryKey(s("id")), db::integer(s("orrinAssetVariantId"), true),
            db::text(s("defaultDisplayName")), db::list(s("tags"), DbValueType::text, true) });
}

// The preset with its slot lists and embedded scenes.
inline DbSchemaList presetGroup(bool integerIds)
{
    // With integer ids the property takes the name passed in; otherwise that name is ignored. For
    // example, reference("id") gives the integer id in the old layout and the text
    // aliasProductionCode in the current one.
    const auto reference = [&](const char* intName) {
        return integerIds ? db::integer(s(intName), true) : db::text(s("aliasProductionCode"), true);
    };
    const auto slot = [&](const char* name, const char* intName) {
        return embedded(name, { reference(intName), db::integer(s("button")) });
    };
    // The old parameters have eight properties, the current ones four. mood, intensity,
    // globalsIntensity and trianglePosition have no counterpart, while globalsIndex and
    // musicAliasId are replaced by properties that hold production codes.
    std::vector<DbProperty> parameters;
    if (integerIds) {
        parameters = { db::integer(s("buttonIndex")), db::text(s("situation")), db::text(s("mood")),
            db::real(s("intensity")), db::list(s("globalsIndex"), DbValueType::integer),
            db::real(s("globalsIntensity")), db::list(s("trianglePosition"), DbValueType::real),
            db::integer(s("musicAliasId"), true) };
    } else {
        parameters = { db::integer(s("buttonIndex")), db::text(s("situation")),
            db::text(s("musicAliasProductionCode"), true),
            db::list(s("globalsProductionCodes"), DbValueType::text) };
    }
    // The scene is the same in both layouts; what differs lies in ParametersSchema, which it
    // refers to by name.
    const std::vector<DbProperty> scene { db::text(s("id"), true), db::text(s("name")),
        db::integer(s("listPosition")), db::object(s("parameters"), s("ParametersSchema")),
        db::timestamp(s("updatedTime")) };
    // The object lists refer to their element types by name, so each name used here needs an
    // embedded type of the same spelling in this list. SpecialConfigSchema is not built with slot,
    // because it stores a kind instead of a button and its integer reference is called id.
    return { type("PresetDataSchema",
                 { db::primaryKey(s("id")),
                     integerIds ? db::integer(s("aliasId"), true) : db::text(s("aliasProductionCode"), true),
                     db::integer(s("assetVariantId"), true),
                     db::objectList(s("locals"), s("LocalConfigSchema")),
                     db::objectList(s("sounds"), s("SoundConfigSchema")),
                     db::objectList(s("globals"), s("GlobalConfigSchema")),
                     db::objectList(s("scenes"), s("SceneConfigSchema")),
                     db::objectList(s("special"), s("SpecialConfigSchema")) }),
        slot("LocalConfigSchema", "aliasId"), slot("SoundConfigSchema", "aliasId"),
        slot("GlobalConfigSchema", "aliasId"),
        embedded("SpecialConfigSchema", { reference("id"), db::text(s("kind")) }),
        embedded("SceneConfigSchema", scene), embedded("ParametersSchema", parameters) };
}

// LocalAssetSchema keeps the property name musicAliasIds in both layouts; the change from integers
// to codes happens inside the embedded LocalSituationMusicSchema. LocSitMusicMapSchema declares no
// primary key, so its rows can't be told apart by one.
inline DbSchemaList assetGroup(bool integerIds)
{
    return { variant("GlobalAssetSchema"),
        type("LocalAssetSchema",
            { db::primaryKey(s("id")), db::integer(s("orrinAssetVariantId"), true),
                db::objectList(s("musicAliasIds"), s("LocalSituationMusicSchema")) }),
        embedded("LocalSituationMusicSchema",
            { db::text(s("situation")),
                integerIds ? db::list(s("aliasIds"), DbValueType::integer)
                           : db::list(s("aliasProductionCodes"), DbValueType::text) }),
        variant("MusicAssetSchema"), variant("SoundAssetSchema"), skinVariant(),
        type("LocSitMusicMapSchema",
            integerIds ? std::vector<DbProperty> { db::integer(s("locationAliasId")),
                db::integer(s("musicAliasId")), db::text(s("situation")) }
                       : std::vector<DbProperty> { db::text(s("locationAliasProductionCode")),
                           db::text(s("musicAliasProductionCode")), db::text(s("situation")) }) };
}

// Versions 9 to 11 (universes of the old form up to version 9).
inline DbSchemaList integerIdLayout(bool oldUniverses)
{
    // The flag exchanges the universe table alone; the alias, preset and asset tables are the same
    // for each version this function covers.
    return mergeSchemaGroups({ { oldAlias(), oldUniverses ? oldUniverse() : currentUniverse() },
        presetGroup(true), assetGroup(true) });
}

// Versions 12 and 13.
inline DbSchemaList currentLayout()
{
    // Adds two tables that the integer layout lacks: RealmMetaSchema, which holds the
    // schemaVersion, and ConfigurationSchema, the target of the alias link
    // configurationAssetVariant.
    return mergeSchemaGroups(
        { { type("RealmMetaSchema", { db::integer(s("schemaVersion")) }), currentAlias(), currentUniverse() },
            presetGroup(false), assetGroup(false), { variant("ConfigurationSchema") } });
}

} // namespace sonorell::tests::layouts
