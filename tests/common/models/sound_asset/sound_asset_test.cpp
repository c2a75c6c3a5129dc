/*
 * Takes a sound from its JSON document to a SoundAsset, through SoundAssetMapper to the stored
 * SoundAssetSchema and back. Most of the checks concern the density levels, each a density paired
 * with a page id: their order is kept, their letter case is not, and an unknown density is refused
 * on both ways in. The tests build documents from soundBody and soundDocument and add an asset
 * name with copyWith before mapping to the stored form, as the mapper refuses an asset without
 * one.
 */
#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/models/asset_documents.h"
#include "common/models/installed_asset/embedded_lists.h"
#include "common/models/sound_asset/sound_asset.h"
#include "common/models/sound_asset/sound_asset_mapper.h"
#include "common/models/sound_asset/sound_asset_schema.h"
#include "common/persistence/db_exceptions.h"

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// The argument is the JSON text of the whole densityLevels list, so a test can swap the levels and
// keep the rest valid. The default puts high before low and has no medium, and there is no
// description key.
Json soundBody(const char* levels
    = R"([{"density": "high", "pageUuid": "PAGE-H"}, {"density": "low", "pageUuid": "PAGE-L"}])")
{
    Json body = parsed(R"({"id": "DEADBEEF-0000-4000-8000-000000000001", "defaultDisplayName": "Thunder"})");
    body["densityLevels"] = parsed(levels);
    return body;
}

Json soundDocument(Json body = soundBody())
{
    return assetDocument("sound", std::move(body));
}

// Reduces an asset to its densities in list order, for checks where the page ids do not matter.
std::vector<SoundDensity> densities(const SoundAsset& asset)
{
    return EmbeddedLists::mapped(
        asset.densityLevels(), [](const SoundDensityLevel& level) { return level.density(); });
}

} // namespace

// Vectors are compared element by element, so a sorted or reversed list of levels would fail. The
// page ids come out in lower case: "PAGE-H" reads as "page-h".
TEST(SoundAsset, ReadsTheDocumentKeepingTheLevelOrder)
{
    const SoundAsset asset = SoundAsset::fromJson(soundDocument());
    EXPECT_EQ(asset.getAssetVariantType(), AssetVariantType::sound);
    EXPECT_EQ(asset.id(), UuidValue(QStringLiteral("deadbeef-0000-4000-8000-000000000001")));
    EXPECT_EQ(asset.orrinAssetVariantProductionCode(), QStringLiteral("PC-1"));
    EXPECT_EQ(asset.defaultDisplayName(), QStringLiteral("Thunder"));
    EXPECT_FALSE(asset.description().has_value());
    EXPECT_EQ(asset.densityLevels(),
        (std::vector<SoundDensityLevel> {
            SoundDensityLevel(SoundDensity::high, UuidValue(QStringLiteral("page-h"))),
            SoundDensityLevel(SoundDensity::low, UuidValue(QStringLiteral("page-l"))) }));
    // The stored form and the way back keep that order too.
    const SoundAssetMapper mapper;
    // Without the name given here mapToB would raise AssetNameEmptyException.
    const SoundAssetSchema stored = mapper.mapToB(asset.copyWith(std::nullopt, QStringLiteral("thunder")));
    EXPECT_EQ(stored.densityLevels().front().density(), QStringLiteral("high"));
    EXPECT_EQ(densities(mapper.mapToA(stored)),
        (std::vector<SoundDensity> { SoundDensity::high, SoundDensity::low }));
}

// The density is matched without regard to letter case, and asString gives one lower-case spelling
// whatever the document held: "lOw" reads as SoundDensity::low and is written as "low".
TEST(SoundAsset, ReadsDensitiesInAnyLetterCase)
{
    const struct {
        const char* text;
        SoundDensity density;
        const char* stored;
    } cases[] = {
        { "HIGH", SoundDensity::high, "high" },
        { "High", SoundDensity::high, "high" },
        { "medium", SoundDensity::medium, "medium" },
        { "lOw", SoundDensity::low, "low" },
    };
    for (const auto& c : cases) {
        // A single level is read on its own, without a sound document around it; the page id is
        // needed because a level without one is refused.
        Json level = parsed(R"({"pageUuid": "p"})");
        level["density"] = c.text;
        const SoundDensityLevel read = SoundDensityLevel::fromJson(level);
        EXPECT_EQ(read.density(), c.density) << c.text;
        EXPECT_EQ(asString(read.density()), QString::fromUtf8(c.stored)) << c.text;
    }
}

// Rows change one key of the "sound" block, with std::nullopt taking it out. Errors inside a level
// name the block "densityLevels[_]", so the message does not tell which element was at fault. A
// density of the wrong JSON type is a type error, but a text that matches no density, such as
// "loud", raises a plain Exception with its own message.
TEST(SoundAsset, ReadFailures)
{
    const auto read = [](const Json& document) { SoundAsset::fromJson(document); };
    expectReadFailures(read, soundDocument(), envelopeFailures("sound"));
    expectReadFailures(read, soundDocument(),
        {
            { "id missing", "sound", "id", std::nullopt, "NoFieldInBlockException",
                R"(No field "id" found inside block "sound")" },
            { "name missing", "sound", "defaultDisplayName", std::nullopt, "NoFieldInBlockException",
                R"(No field "defaultDisplayName" found inside block "sound")" },
            { "levels missing", "sound", "densityLevels", std::nullopt, "NoFieldInBlockException",
                R"(No field "densityLevels" found inside block "sound")" },
            { "levels a text", "sound", "densityLevels", "high", "UnexceptedFieldTypeException",
                R"(Field "densityLevels" found inside "sound")" },
            { "description a number", "sound", "description", 5, "UnexceptedFieldTypeException",
                R"(Field "description" found inside "sound" has an unexpected type (Expected: [String], Found: [int]))" },
            { "unknown density", "sound", "densityLevels",
                parsed(R"([{"density": "loud", "pageUuid": "p"}])"), "Exception",
                "Exception: Invalid density value" },
            { "numeric density", "sound", "densityLevels", parsed(R"([{"density": 2, "pageUuid": "p"}])"),
                "UnexceptedFieldTypeException",
                R"(Field "density" found inside "densityLevels[_]" has an unexpected type (Expected: [String], Found: [int]))" },
            { "level without density", "sound", "densityLevels", parsed(R"([{"pageUuid": "p"}])"),
                "NoFieldInBlockException", R"(No field "density" found inside block "densityLevels[_]")" },
            { "level without page", "sound", "densityLevels", parsed(R"([{"density": "high"}])"),
                "NoFieldInBlockException", R"(No field "pageUuid" found inside block "densityLevels[_]")" },
        });
}

// An empty list is a valid value for densityLevels, while leaving the key out is a failure in the
// test above. For description, null and a missing key both give no value.
TEST(SoundAsset, DescriptionAndLevelsMayBeEmpty)
{
    Json body = soundBody("[]");
    body["description"] = nullptr;
    const SoundAsset asset = SoundAsset::fromJson(soundDocument(body));
    EXPECT_TRUE(asset.densityLevels().empty());
    EXPECT_FALSE(asset.description().has_value());
}

TEST(SoundAssetMapper, RefusesAnAssetWithoutName)
{
    EXPECT_THROW(SoundAssetMapper().mapToB(SoundAsset::fromJson(soundDocument())), AssetNameEmptyException);
}

// Stored texts get the same treatment as those of a document: "MEDIUM" matches
// SoundDensity::medium, and the asset id and page id are lowered.
TEST(SoundAssetMapper, ReadsStoredLevelsLowerCasedAndRefusesUnknownDensities)
{
    SoundAssetSchema stored(QStringLiteral("DEADBEEF-P"), std::nullopt, std::nullopt, std::nullopt,
        QStringLiteral("thunder"), QStringLiteral("Thunder"), QStringLiteral("Rolling"),
        { SoundDensityLevelSchema(QStringLiteral("MEDIUM"), QStringLiteral("PAGE-M")) });
    const SoundAsset asset = SoundAssetMapper().mapToA(stored);
    EXPECT_EQ(asset.id(), UuidValue(QStringLiteral("deadbeef-p")));
    EXPECT_EQ(asset.description(), QStringLiteral("Rolling"));
    EXPECT_EQ(asset.densityLevels(),
        (std::vector<SoundDensityLevel> {
            SoundDensityLevel(SoundDensity::medium, UuidValue(QStringLiteral("page-m"))) }));
    // The schema is changed in place through the reference that densityLevels returns, which is
    // why it is not const. An unknown density from storage raises DbSchemaException, where the
    // same text in a document raises a plain Exception.
    stored.densityLevels().front().setDensity(QStringLiteral("loud"));
    EXPECT_THROW(SoundAssetMapper().mapToA(stored), DbSchemaException);
}

// No particular density is required, and the levels need not run from high to low: low then medium
// comes back equal. "Low" is already an enum value when the asset is mapped, so its capital letter
// plays no part in the comparison.
TEST(SoundAssetMapper, ASoundWithoutHighLevelSurvivesTheDatabaseFile)
{
    Json body = soundBody(
        R"([{"density": "Low", "pageUuid": "PAGE-L"}, {"density": "medium", "pageUuid": "PAGE-M"}])");
    body["description"] = "Far away";
    const SoundAsset asset
        = SoundAsset::fromJson(soundDocument(body)).copyWith(std::nullopt, QStringLiteral("thunder"));
    EXPECT_EQ(
        (storedAndReadBack<SoundAssetSchema, SoundAssetMapper>(soundAssetSchemaConfig(), asset)), asset);
}

// Checks the ordered map, whose key order is part of the result. The absent description keeps its
// place at index 6 with a null value, so "densityLevels" stays at index 7.
TEST(SoundAssetSchema, ToMapListsThePropertiesInOrder)
{
    const SoundAssetSchema schema(QStringLiteral("deadbeef"), 3, QStringLiteral("h"), QStringLiteral("PC-1"),
        QStringLiteral("thunder"), QStringLiteral("Thunder"), std::nullopt,
        { SoundDensityLevelSchema(QStringLiteral("high"), QStringLiteral("p1")) });
    const OrderedTextMap map = schema.toMap();
    EXPECT_EQ(mapKeys(map),
        (QStringList { "id", "orrinAssetVariantId", "orrinAssetVariantHash",
            "orrinAssetVariantProductionCode", "assetName", "defaultDisplayName", "description",
            "densityLevels" }));
    EXPECT_TRUE(map[6].second.isNull());
    // A level becomes a nested ordered map with density before pageUuid.
    EXPECT_EQ(map[7].second.toList().front().value<OrderedTextMap>(),
        (OrderedTextMap { { QStringLiteral("density"), QStringLiteral("high") },
            { QStringLiteral("pageUuid"), QStringLiteral("p1") } }));
    // toMap2 holds the id alone, not the other properties.
    EXPECT_EQ(schema.toMap2(), (OrderedTextMap { { QStringLiteral("id"), QStringLiteral("deadbeef") } }));
}
