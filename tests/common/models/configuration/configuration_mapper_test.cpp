/*
 * Checks the way a configuration travels between the model used by the program and the schema
 * objects kept in the database. The mappers are nested: the configuration mapper covers the id,
 * lengths and variant values, and playback and curves have mappers of their own. In each, mapToB
 * goes towards storage and mapToA back to the model. Storage may hold gaps that the model doesn't,
 * so mapToA either fills them with built-in values or refuses the record, and much of the testing
 * is about which of the two happens.
 */
#include "common/models/configuration/configuration_mapper.h"
#include "common/models/read_failure.h"
#include "common/persistence/db.h"
#include "support/raised.h"
#include "support/temp_db.h"

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// The type is stored as plain text and isn't checked here, so a test can store any spelling. An
// unknown one is noticed only when the curve is mapped back to the model. The names and values are
// parallel lists: "d" goes with 0.2 and "s" with 0.1.
FormulaSchema storedCurve(const char* type)
{
    return FormulaSchema(QString::fromLatin1(type), 0.5, 1.0, {}, { "d", "s" }, { 0.2, 0.1 });
}

TargetCurvesSchema storedCurves()
{
    // "TYPE3" is in capitals on purpose, to show that the type text is matched without regard to
    // letter case.
    return TargetCurvesSchema(
        storedCurve("type7"), storedCurve("TYPE3"), storedCurve("none"), storedCurve("type1"));
}

// An installed configuration whose every value differs from the built-in ones.
ConfigurationAsset installedAsset()
{
    // The hash, id and production code are added through copyWith, which also sets the variant
    // type to srconfig. That makes this an installed asset, unlike one from
    // ConfigurationAsset::defaults().
    return ConfigurationAsset(
        { .id = UuidValue(QStringLiteral("5e1f-cfg")),
            .playback = AppPlaybackConfig(AppPlaybackDecisiveTransitionsConfig(1000),
                AppPlaybackIndecisiveTransitionsConfig(2000),
                AppPlaybackShuffleConfig({ { "combat", 120 }, { "relaxed", 60 } }),
                AppPlaybackSmoothingConfig(300, 30), AppPlaybackStackVolumeConfig(400, 40),
                AppPlaybackMaxAmountConfig(4, 1)),
            .targetCurves = TargetCurves(Formula(0.5, FormulaType::type7),
                Formula(0.4, FormulaType::type3, 2.0, { 1.5 }, { { "d", 0.3 } }), Formula::defaults(),
                Formula(0.9, FormulaType::type9)),
            .musicHistoryLength = 4,
            .playlistLength = 8 })
        .copyWith(QStringLiteral("hash-1"), 77, QStringLiteral("CFG-01"));
}

QStringList namesOf(const DbSchemaList& schemas)
{
    QStringList names;
    for (const DbSchemaRef& schema : schemas) {
        names << schema->name();
    }
    return names;
}

} // namespace

// Pins the names and order of the stored types, so renaming, adding or moving one fails here. The
// first type stands on its own and is found by its id, and the rest are embedded in other objects.
TEST(ConfigurationSchemaTest, TheGroupDeclaresTenTypesInOrder)
{
    const DbSchemaList group = configurationSchemaConfig();
    EXPECT_EQ(namesOf(group),
        (QStringList { "ConfigurationSchema", "AppPlaybackConfigSchema",
            "AppPlaybackDecisiveTransitionsConfigSchema", "AppPlaybackIndecisiveTransitionsConfigSchema",
            "AppPlaybackShuffleConfigSchema", "AppPlaybackSmoothingConfigSchema",
            "AppPlaybackStackVolumeConfigSchema", "AppPlaybackMaxAmountConfigSchema", "TargetCurvesSchema",
            "FormulaSchema" }));
    EXPECT_FALSE(group.front()->isEmbedded());
    EXPECT_EQ(group.front()->primaryKey()->name, QStringLiteral("id"));
    for (std::size_t i = 1; i < group.size(); ++i) {
        EXPECT_TRUE(group[i]->isEmbedded()) << group[i]->name().toStdString();
    }
    QStringList configurationProperties;
    for (const DbProperty& property : group.front()->properties()) {
        configurationProperties << property.name;
        // Everything except the id is optional in storage. A stored configuration without playback
        // or curves is therefore possible, and ConfigurationMapper has to deal with it.
        EXPECT_EQ(property.optional, property.name != QStringLiteral("id")) << property.name.toStdString();
    }
    EXPECT_EQ(configurationProperties,
        (QStringList { "id", "playback", "targetCurves", "musicHistoryLength", "playlistLength",
            "orrinAssetVariantHash", "orrinAssetVariantId", "orrinAssetVariantProductionCode",
            "orrinAssetVariantType" }));
}

// Checks each default twice: as declared in the schema, and as taken by a constructor argument
// that is left out. The two could drift apart if only one were edited.
TEST(ConfigurationSchemaTest, DeclaredDefaultsAreTakenByArgumentsLeftOut)
{
    using nlohmann::ordered_json;
    const struct {
        DbSchemaRef schema;
        const char* property;
        bool optional;
        ordered_json defaultValue;
    } declared[] = {
        { AppPlaybackDecisiveTransitionsConfigSchema::schema(), "duration", true, 4000 },
        { AppPlaybackIndecisiveTransitionsConfigSchema::schema(), "duration", true, 15000 },
        { AppPlaybackSmoothingConfigSchema::schema(), "duration", false, 2000 },
        { AppPlaybackSmoothingConfigSchema::schema(), "interval", false, 50 },
        { AppPlaybackStackVolumeConfigSchema::schema(), "duration", false, 2000 },
        { AppPlaybackStackVolumeConfigSchema::schema(), "interval", false, 500 },
        { AppPlaybackMaxAmountConfigSchema::schema(), "locals", true, 3 },
        { AppPlaybackMaxAmountConfigSchema::schema(), "music", true, 2 },
    };
    for (const auto& d : declared) {
        const DbProperty* property = d.schema->property(QString::fromLatin1(d.property));
        // Stops the test here when the name isn't declared, since the next lines read through the
        // pointer.
        ASSERT_NE(property, nullptr) << d.property;
        EXPECT_EQ(property->type, DbValueType::integer);
        EXPECT_EQ(property->optional, d.optional) << d.schema->name().toStdString() << "." << d.property;
        EXPECT_EQ(property->defaultValue, d.defaultValue)
            << d.schema->name().toStdString() << "." << d.property;
    }

    // Leaving the argument out gives 4000, but passing std::nullopt stores an absent value. The
    // mapper tests below use that difference to build gaps.
    EXPECT_EQ(AppPlaybackDecisiveTransitionsConfigSchema().duration(), 4000);
    EXPECT_EQ(AppPlaybackIndecisiveTransitionsConfigSchema().duration(), 15000);
    EXPECT_EQ(AppPlaybackSmoothingConfigSchema(), AppPlaybackSmoothingConfigSchema(2000, 50));
    const AppPlaybackStackVolumeConfigSchema stackVolume;
    EXPECT_EQ(stackVolume.duration(), 2000);
    EXPECT_EQ(stackVolume.interval(), 500);
    EXPECT_EQ(AppPlaybackMaxAmountConfigSchema(), AppPlaybackMaxAmountConfigSchema(3, 2));
    EXPECT_TRUE(AppPlaybackShuffleConfigSchema().situations().isEmpty());
}

// Gaps are filled at two levels, for a part that is missing and for a value missing inside a part.
// Shuffle is the exception to the built-in numbers: a missing one becomes an empty list, not the
// four situations of AppPlaybackConfig::defaults().
TEST(AppPlaybackConfigMapperTest, FillsEveryGapWithTheBuiltInValues)
{
    const AppPlaybackConfigMapper mapper;
    const AppPlaybackConfig onlyDecisive
        = mapper.mapToA(AppPlaybackConfigSchema(AppPlaybackDecisiveTransitionsConfigSchema(2500)));
    EXPECT_EQ(onlyDecisive,
        AppPlaybackConfig(AppPlaybackDecisiveTransitionsConfig(2500),
            AppPlaybackIndecisiveTransitionsConfig(15000), AppPlaybackShuffleConfig(ShuffleDurations {}),
            AppPlaybackSmoothingConfig(2000, 50), AppPlaybackStackVolumeConfig(2000, 500),
            AppPlaybackMaxAmountConfig(3, 2)));

    // Absent values inside present parts.
    AppPlaybackConfigSchema gaps;
    gaps.setDecisiveTransitions(AppPlaybackDecisiveTransitionsConfigSchema(std::nullopt));
    // Each maximum is filled on its own: the missing first one becomes 3, and the stored 4 is
    // kept.
    gaps.setMaxAmount(AppPlaybackMaxAmountConfigSchema(std::nullopt, 4));
    const AppPlaybackConfig filled = mapper.mapToA(gaps);
    EXPECT_EQ(filled.decisiveTransitions().duration(), 4000);
    EXPECT_EQ(filled.maxAmount(), AppPlaybackMaxAmountConfig(3, 4));
}

// Storage keeps the shuffle as two lists joined by position. When a situation is repeated, the
// first duration wins, so 100 and 200 for "relaxed" give 100. Durations beyond the last situation
// are ignored, as the 300 here.
TEST(AppPlaybackConfigMapperTest, PairsTheShuffleListsFirstWins)
{
    const AppPlaybackConfigMapper mapper;
    const auto shuffleOf = [&](QStringList situations, std::vector<qint64> durations) {
        AppPlaybackConfigSchema schema;
        schema.setShuffle(AppPlaybackShuffleConfigSchema(std::move(situations), std::move(durations)));
        return mapper.mapToA(schema).shuffle().durations();
    };
    EXPECT_EQ(shuffleOf({ "relaxed", "relaxed" }, { 100, 200 }), (ShuffleDurations { { "relaxed", 100 } }));
    EXPECT_EQ(shuffleOf({ "relaxed", "combat" }, { 100, 200, 300 }),
        (ShuffleDurations { { "relaxed", 100 }, { "combat", 200 } }));
    // A repeated id needs no duration of its own; a new one does.
    EXPECT_EQ(shuffleOf({ "relaxed", "relaxed" }, { 100 }), (ShuffleDurations { { "relaxed", 100 } }));
    // "combat" is new and sits at index 1, but the list holds one duration, so the valid indexes
    // end at 0 and the lookup raises.
    EXPECT_EQ(raisedText([&] {
        shuffleOf({ "relaxed", "combat" }, { 100 });
    }),
        QStringLiteral("RangeError: Index out of range: index should be less than 1: 1"));
}

// Absent maximum amounts are stored as absent, and turn into numbers only when read back. A trip
// through storage therefore changes such a config, while the other parts come back equal.
TEST(AppPlaybackConfigMapperTest, WritesThePartsAndKeepsAbsentMaximumAmountsAbsent)
{
    const AppPlaybackConfigMapper mapper;
    const AppPlaybackConfig config(AppPlaybackDecisiveTransitionsConfig(1),
        AppPlaybackIndecisiveTransitionsConfig(2),
        AppPlaybackShuffleConfig({ { "combat", 3 }, { "relaxed", 4 } }), AppPlaybackSmoothingConfig(5, 6),
        AppPlaybackStackVolumeConfig(7, 8), AppPlaybackMaxAmountConfig(std::nullopt, std::nullopt));
    const AppPlaybackConfigSchema stored = mapper.mapToB(config);
    // The shuffle entries are split into two lists in the same order, so "combat" keeps 3 and
    // "relaxed" keeps 4.
    EXPECT_EQ(stored,
        AppPlaybackConfigSchema(AppPlaybackDecisiveTransitionsConfigSchema(1),
            AppPlaybackIndecisiveTransitionsConfigSchema(2),
            AppPlaybackShuffleConfigSchema({ "combat", "relaxed" }, { 3, 4 }),
            AppPlaybackSmoothingConfigSchema(5, 6), AppPlaybackStackVolumeConfigSchema(7, 8),
            AppPlaybackMaxAmountConfigSchema(std::nullopt, std::nullopt)));
    // Read back, the absent maximum amounts become 3 and 2; everything else is unchanged.
    const AppPlaybackConfig reread = mapper.mapToA(stored);
    EXPECT_EQ(reread.maxAmount(), AppPlaybackMaxAmountConfig(3, 2));
    EXPECT_EQ(reread.shuffle(), config.shuffle());
    EXPECT_EQ(reread.stackVolume(), config.stackVolume());
}

// Curves get no built-in replacement: a missing one raises an error that names it, and an unknown
// type text raises as well. This is stricter than playback, whose missing parts are filled.
TEST(TargetCurvesMapperTest, MapsFourCurvesAndRefusesAMissingOne)
{
    const TargetCurvesMapper mapper;
    const TargetCurves curves = mapper.mapToA(storedCurves());
    EXPECT_EQ(curves.combatMusic().type(), FormulaType::type3);
    // Compares models, not schemas. The curves were read from "TYPE3", and what has to survive the
    // round trip is the meaning, not the spelling.
    EXPECT_EQ(mapper.mapToA(mapper.mapToB(curves)), curves);

    TargetCurvesSchema withoutGlobals = storedCurves();
    withoutGlobals.setGlobals(std::nullopt);
    EXPECT_EQ(raisedText([&] { mapper.mapToA(withoutGlobals); }),
        QStringLiteral("Invalid argument(s): TargetCurvesSchema has no curve globals"));
    TargetCurvesSchema brokenMusic = storedCurves();
    brokenMusic.setMusic(FormulaSchema(QStringLiteral("loud")));
    EXPECT_EQ(raisedText([&] { mapper.mapToA(brokenMusic); }),
        QStringLiteral("Exception: Unknown type value \"loud\""));
}

// The variant type is stored as the text "SRConfig" and read without regard to letter case. A text
// that doesn't match, such as "Config", gives no type and raises nothing, unlike an unknown curve
// type.
TEST(ConfigurationMapperTest, StoresTheKindAsItsBackEndTextAndReadsItBack)
{
    const ConfigurationMapper mapper;
    const ConfigurationAsset asset = installedAsset();
    const ConfigurationSchema stored = mapper.mapToB(asset);
    EXPECT_EQ(stored.id(), QStringLiteral("5e1f-cfg"));
    EXPECT_EQ(stored.orrinAssetVariantType(), QStringLiteral("SRConfig"));
    EXPECT_EQ(stored.orrinAssetVariantId(), 77);
    EXPECT_EQ(stored.musicHistoryLength(), 4);
    EXPECT_EQ(mapper.mapToA(stored), asset);
    EXPECT_EQ(mapper.mapToA(stored).orrinAssetVariantType(), AssetVariantType::srconfig);

    // Not installed: no kind stored, none read back.
    const ConfigurationSchema builtIn = mapper.mapToB(ConfigurationAsset::defaults());
    EXPECT_FALSE(builtIn.orrinAssetVariantType().has_value());
    EXPECT_FALSE(mapper.mapToA(builtIn).orrinAssetVariantType().has_value());

    ConfigurationSchema otherTexts = stored;
    // The id is also stored in capitals here, and the model built from it equals the lower-case
    // id.
    otherTexts.setId(QStringLiteral("5E1F-CFG-P"));
    otherTexts.setOrrinAssetVariantType(QStringLiteral("srconfig"));
    EXPECT_EQ(mapper.mapToA(otherTexts).id(), UuidValue(QStringLiteral("5e1f-cfg-p")));
    EXPECT_EQ(mapper.mapToA(otherTexts).orrinAssetVariantType(), AssetVariantType::srconfig);
    otherTexts.setOrrinAssetVariantType(QStringLiteral("Config"));
    EXPECT_FALSE(mapper.mapToA(otherTexts).orrinAssetVariantType().has_value());
}

// A missing playback or curves object as a whole is refused, although missing parts inside
// playback are filled. The message carries the stored id, which tells which record is broken.
TEST(ConfigurationMapperTest, AStoredConfigurationWithoutPlaybackOrCurvesFails)
{
    const ConfigurationMapper mapper;
    ConfigurationSchema withoutPlayback = mapper.mapToB(installedAsset());
    withoutPlayback.setPlayback(std::nullopt);
    EXPECT_EQ(raisedText([&] { mapper.mapToA(withoutPlayback); }),
        QStringLiteral("Invalid argument(s): Stored configuration 5e1f-cfg has no playback"));
    ConfigurationSchema withoutCurves = mapper.mapToB(installedAsset());
    withoutCurves.setTargetCurves(std::nullopt);
    EXPECT_EQ(raisedText([&] { mapper.mapToA(withoutCurves); }),
        QStringLiteral("Invalid argument(s): Stored configuration 5e1f-cfg has no targetCurves"));
}

TEST(ConfigurationMapperTest, RoundTripThroughAnEncryptedFile)
{
    // Declared before the databases, so it is destroyed after them: locals go in reverse order,
    // and the open database is let go first.
    TempDb temp;
    const ConfigurationMapper mapper;
    const ConfigurationAsset asset = installedAsset();
    // The other extreme from the installed asset: nearly everything is absent. Both maximum
    // amounts are passed as std::nullopt, because leaving them out would store 3 and 2.
    ConfigurationSchema sparse({ .id = QStringLiteral("SPARSE"),
        .playback = AppPlaybackConfigSchema(std::nullopt, std::nullopt, std::nullopt, std::nullopt,
            std::nullopt, AppPlaybackMaxAmountConfigSchema(std::nullopt, std::nullopt)),
        .targetCurves = storedCurves() });
    {
        // The inner scope drops this handle before the second open, so the checks below work on
        // what was written to the file.
        auto db = Db::open(temp.config(configurationSchemaConfig()));
        db->write([&] {
            db->addOrReplace(mapper.mapToB(asset));
            db->addOrReplace(sparse);
        });
    }
    auto db = Db::open(temp.config(configurationSchemaConfig()));
    const std::optional<ConfigurationSchema> stored
        = db->find<ConfigurationSchema>(QStringLiteral("5e1f-cfg"));
    ASSERT_TRUE(stored.has_value());
    // Compares the stored object first and the mapped asset second, so a failure shows whether
    // storage or mapping lost something.
    EXPECT_EQ(*stored, mapper.mapToB(asset));
    EXPECT_EQ(mapper.mapToA(*stored), asset);

    // The lookup uses the id in the spelling it was stored with. The lower-case form appears only
    // after mapping to the model.
    const std::optional<ConfigurationSchema> storedSparse
        = db->find<ConfigurationSchema>(QStringLiteral("SPARSE"));
    ASSERT_TRUE(storedSparse.has_value());
    // The absent maximum amounts must still be absent after reopening. The defaults declared in
    // the schema don't replace a value stored as absent.
    EXPECT_EQ(*storedSparse, sparse);
    const ConfigurationAsset filled = mapper.mapToA(*storedSparse);
    EXPECT_EQ(filled.id(), UuidValue(QStringLiteral("sparse")));
    // Filling happens in the mapper, after the read. The parts get their built-in values and the
    // missing shuffle becomes empty.
    EXPECT_EQ(filled.playback(),
        AppPlaybackConfig(AppPlaybackDecisiveTransitionsConfig(), AppPlaybackIndecisiveTransitionsConfig(),
            AppPlaybackShuffleConfig(ShuffleDurations {}), AppPlaybackSmoothingConfig(),
            AppPlaybackStackVolumeConfig(), AppPlaybackMaxAmountConfig()));
}
