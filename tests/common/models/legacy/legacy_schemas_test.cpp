/*
 * Checks the older stored form of presets, scenes and aliases. One test writes a version-4
 * database file, closes it, opens it again and follows the links between rows; the others compare
 * the text of the objects' maps and the make-up of the preset type group. Small builders supply
 * the same field values to the tests, so an expected text can be traced back to them.
 */
#include "common/models/legacy/alias_schema_old.h"
#include "common/models/legacy/preset_data_schema_old.h"
#include "common/models/legacy/scene_config_schema_temp.h"
#include "common/models/locsit_music_map/locsit_music_map_schema.h"
#include "common/models/universe/universe_schema.h"
#include "common/models/user/user_schema.h"
#include "common/persistence/db.h"
#include "support/temp_db.h"

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// The version-4 type list as the repair opens files with it.
DbSchemaList schema4Set()
{
    return mergeSchemaGroups(
        { { SceneConfigSchemaTemp::schema(), AliasSchemaOld::schema(), UniverseSchema::schema() },
            presetDataSchemaConfigOld(), globalAssetSchemaConfig(), localAssetSchemaConfig(),
            musicAssetSchemaConfig(), soundAssetSchemaConfig(), skinAssetSchemaConfig(),
            { LocSitMusicMapSchema::schema(), LocSitMusicMapAssetSchema::schema() }, userSchemaConfig() });
}

// The fraction .123456 goes down to single microseconds, so storage that kept just milliseconds
// would lose the 456 and fail the comparison after reopening.
const MicroDateTime kUpdated = MicroDateTime::fromMicrosecondsSinceEpoch(1'700'000'000'123'456, true);

ParametersSchemaOld parameters()
{
    // The fractions 0.75, 0.5 and 0.25 are exact in binary, so they can be compared and printed
    // without rounding. The -3 checks that list entries keep their sign.
    return ParametersSchemaOld(
        3, QStringLiteral("action"), QStringLiteral("dark"), 0.75, { 7, -3 }, 0.5, { 0.25, 0.5 });
}

PresetDataSchemaOld preset(const QString& id, std::vector<SceneConfigSchemaOld> scenes = {})
{
    // Designated initialisers must follow the declaration order of the members. Those left out,
    // such as the asset variant fields and the sounds, keep their defaults and show up as null or
    // [] in the printed maps.
    return PresetDataSchemaOld({ .id = id,
        .aliasId = 12,
        .defaultLocal = 2,
        .soundPanelName = QStringLiteral("Sounds"),
        .defaultSituation = QStringLiteral("relaxed"),
        .defaultDisplayName = QStringLiteral("Preset ") + id,
        .tags = { QStringLiteral("category=User") },
        .locals = { LocalConfigSchema(QStringLiteral("LOC-1"), 0) },
        .globals = { GlobalConfigSchema(QStringLiteral("GLO-1")) },
        .scenes = std::move(scenes),
        .special = { SpecialConfigSchema(QStringLiteral("MUS-1"), QStringLiteral("win")) } });
}

AliasSchemaOld aliasRow(qint64 id)
{
    return AliasSchemaOld({ .id = id,
        .name = QStringLiteral("Forest"),
        .tags = { QStringLiteral("universe=Orrin") },
        .assetVariantProductionCode = QStringLiteral("AV-1"),
        .packageIds = { 31, 32 } });
}

QStringList sceneNames(const PresetDataSchemaOld& preset)
{
    // List order is kept, so comparing the names also checks the order of the scenes.
    QStringList names;
    for (const SceneConfigSchemaOld& scene : preset.scenes()) {
        names << scene.name();
    }
    return names;
}

} // namespace

TEST(LegacySchemasTest, PresetsOfVersionFourShareSceneObjectsThroughTheirLists)
{
    TempDb temp;
    const QString presetType = PresetDataSchemaOld::schema()->name();
    {
        // This handle lives in its own block so that it is gone before the second open, which then
        // has to work from the file.
        auto db = Db::open(temp.config(schema4Set(), 4));
        db->write([&] {
            // Scenes have no primary key, so the key returned by add is what the presets below use
            // to link to this row.
            const std::int64_t shared
                = db->add(SceneConfigSchemaOld(QStringLiteral("Shared"), 2, parameters(), kUpdated));
            nlohmann::ordered_json a = preset(QStringLiteral("a"),
                { SceneConfigSchemaOld(QStringLiteral("Own"), 1, std::nullopt, kUpdated) })
                                           .toDoc();
            a["scenes"].push_back(shared);
            db->addDoc(presetType, a);
            nlohmann::ordered_json b = preset(QStringLiteral("b")).toDoc();
            b["scenes"] = { shared };
            db->addDoc(presetType, b);
            // A negative id has to survive as a signed key; it is looked up as -4 after reopening.
            db->add(aliasRow(-4));
            AliasSchemaOld linked = aliasRow(5);
            linked.setGlobalAssetVariant(
                GlobalAssetSchema(QStringLiteral("g-1"), 9, std::nullopt, QStringLiteral("AV-g"),
                    QStringLiteral("page"), QStringLiteral("Wind"), QStringLiteral("Wind")));
            db->add(linked);
        });
    }

    auto db = Db::open(temp.config(schema4Set(), 4));
    EXPECT_EQ(db->schemaVersion(), 4);
    // Own and Shared make two rows. If each preset had received its own copy of the shared scene,
    // there would be three.
    EXPECT_EQ(db->count<SceneConfigSchemaOld>(), 2u);
    const auto a = db->find<PresetDataSchemaOld>(QStringLiteral("a"));
    const auto b = db->find<PresetDataSchemaOld>(QStringLiteral("b"));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(sceneNames(*a), QStringList({ QStringLiteral("Own"), QStringLiteral("Shared") }));
    EXPECT_EQ(sceneNames(*b), QStringList({ QStringLiteral("Shared") }));
    // The expected preset is built around the scene just read, so this line checks the other
    // fields of b; the scene's own fields follow below.
    EXPECT_EQ(formatMap(b->toMap()), formatMap(preset(QStringLiteral("b"), { b->scenes()[0] }).toMap()));

    const SceneConfigSchemaOld& shared = b->scenes()[0];
    EXPECT_EQ(shared.listPosition(), 2);
    // The map of a scene leaves this field out, so the comparison of maps above cannot notice a
    // wrong time.
    EXPECT_EQ(shared.updatedTime(), kUpdated);
    ASSERT_TRUE(shared.parameters());
    EXPECT_EQ(shared.parameters()->globalsIndex(), (std::vector<qint64> { 7, -3 }));
    EXPECT_EQ(shared.parameters()->trianglePosition(), (std::vector<double> { 0.25, 0.5 }));
    // Own was stored without parameters and must come back without them, not with an object of
    // default values.
    EXPECT_FALSE(a->scenes()[0].parameters());

    const auto privateAlias = db->find<AliasSchemaOld>(-4);
    ASSERT_TRUE(privateAlias);
    EXPECT_EQ(privateAlias->packageIds(), (std::vector<qint64> { 31, 32 }));
    EXPECT_EQ(
        db->find<AliasSchemaOld>(5)->globalAssetVariant()->defaultDisplayName(), QStringLiteral("Wind"));
}

TEST(LegacySchemasTest, MapsForTheBrowserLeaveTheUpdateTimeOut)
{
    const SceneConfigSchemaOld bare(QStringLiteral("Bare"), 1, std::nullopt, kUpdated);
    EXPECT_EQ(formatMap(bare.toMap()), QStringLiteral("{name: Bare, listPosition: 1, parameters: null}"));

    const SceneConfigSchemaTemp copy(QStringLiteral("p1"), QStringLiteral("Full"), 4, parameters(), kUpdated);
    // The copy prints the preset id first, a key that the plain scene above does not have.
    EXPECT_EQ(formatMap(copy.toMap()).toStdString(),
        std::string(
            "{presetId: p1, name: Full, listPosition: 4, parameters: {buttonIndex: 3, situation: action, "
            "mood: dark, intensity: 0.75, globalsIndex: [7, -3], globalsIntensity: 0.5, "
            "trianglePosition: [0.25, 0.5]}}"));

    EXPECT_EQ(formatMap(preset(QStringLiteral("a"), { bare }).toMap()).toStdString(),
        std::string("{id: a, aliasId: 12, assetVariantId: null, orrinAssetVariantHash: null, "
                    "orrinAssetVariantProductionCode: null, defaultLocal: 2, soundPanelName: Sounds, "
                    "defaultSituation: relaxed, defaultDisplayName: Preset a, tags: [category=User], "
                    "locals: [{aliasProductionCode: LOC-1, buttonIndex: 0, displayName: null}], "
                    "globals: [{aliasProductionCode: GLO-1, displayName: null}], sounds: [], "
                    "scenes: [{name: Bare, listPosition: 1, parameters: null}], "
                    "special: [{aliasProductionCode: MUS-1, type: win}]}"));
    // The short map holds just the id. An alias prints its linked preset in this form, as checked
    // at the end of this test, so the preset is not expanded there.
    EXPECT_EQ(formatMap(preset(QStringLiteral("a")).toMap2()), QStringLiteral("{id: a}"));

    AliasSchemaOld alias = aliasRow(7);
    // Unset links are still listed, as null, so the keys of the map do not depend on which variant
    // is linked.
    EXPECT_EQ(formatMap(alias.toMap()).toStdString(),
        "{id: 7, name: Forest, comment: null, tags: [universe=Orrin], assetVariantId: null, "
        "assetVariantProductionCode: AV-1, packageIds: [31, 32], globalAssetVariant: null, "
        "localAssetVariant: null, "
        "musicAssetVariant: null, soundAssetVariant: null, presetAssetVariant: null, skinAssetVariant: null, "
        "locSitMusicAssetVariant: null}");
    alias.setPresetAssetVariant(preset(QStringLiteral("p")));
    EXPECT_TRUE(formatMap(alias.toMap()).contains(QStringLiteral("presetAssetVariant: {id: p}")));
}

TEST(LegacySchemasTest, ThePresetGroupHoldsTheSevenTypesInOrder)
{
    QStringList names;
    for (const DbSchemaRef& schema : presetDataSchemaConfigOld()) {
        names << schema->name();
    }
    // The stored type names carry no "Old", unlike the C++ classes. Comparing lists makes the
    // order part of the check.
    EXPECT_EQ(names,
        QStringList({ QStringLiteral("PresetDataSchema"), QStringLiteral("LocalConfigSchema"),
            QStringLiteral("GlobalConfigSchema"), QStringLiteral("SoundConfigSchema"),
            QStringLiteral("SceneConfigSchema"), QStringLiteral("ParametersSchema"),
            QStringLiteral("SpecialConfigSchema") }));
    // Being a row of its own and not embedded is what lets two presets share one scene, as the
    // first test does.
    EXPECT_FALSE(SceneConfigSchemaOld::schema()->isEmbedded());
    EXPECT_EQ(SceneConfigSchemaOld::schema()->primaryKey(), nullptr);
}
