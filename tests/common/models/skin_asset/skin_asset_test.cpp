/*
 * Follows a skin from its JSON document to a SkinAsset, then through SkinAssetMapper to the stored
 * SkinAssetSchema and back. The tests start from one valid body, change keys in it where needed,
 * wrap it as a "skin" document and read that. A skin read from the unchanged body has no asset
 * name and the mapper refuses it, so a test that stores one first adds the name with copyWith.
 * Other tests build the schema by hand, which checks reading from storage and the ordered map
 * without any document.
 */
#include "common/models/skin_asset/skin_asset.h"
#include "common/models/skin_asset/skin_asset_mapper.h"
#include "common/models/skin_asset/skin_asset_schema.h"
#include "common/models/asset_documents.h"

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// Leaves out orrinAssetVariantId, orrinAssetVariantHash and assetName, so a skin read from it
// lacks them until a test adds them. The id is in upper case, which lets the lower-casing show,
// and color2 is in upper case, which shows that colours are not changed.
Json skinBody()
{
    return parsed(R"({"id": "C0FFEE00-1234-4567-89AB-CDEF01234567", "tags": ["universe=Fantasy"],
                      "defaultDisplayName": "Violet", "backgroundOpacity": 0.75,
                      "colors": {"color1": "5b58dc", "color2": "A1B2C3", "foregroundColor": "ffffff"}})");
}

// The body is taken by value and moved on, so a test keeps its own changed body.
Json skinDocument(Json body = skinBody())
{
    return assetDocument("skin", std::move(body));
}

} // namespace

TEST(SkinAsset, ReadsTheDocument)
{
    // The production code PC-1 expected below is not in skinBody; it comes from the document that
    // assetDocument puts around the body.
    const SkinAsset skin = SkinAsset::fromJson(skinDocument());
    EXPECT_EQ(skin.getAssetVariantType(), AssetVariantType::skin);
    EXPECT_EQ(skin.id(), UuidValue(QStringLiteral("c0ffee00-1234-4567-89ab-cdef01234567")));
    EXPECT_EQ(skin.orrinAssetVariantProductionCode(), QStringLiteral("PC-1"));
    EXPECT_EQ(skin.defaultDisplayName(), QStringLiteral("Violet"));
    EXPECT_EQ(skin.backgroundOpacity(), 0.75);
    // One "colors" object is the one entry; colour texts stay as written.
    EXPECT_EQ(skin.colors(),
        (std::vector<SkinColors> {
            SkinColors(QStringLiteral("5b58dc"), QStringLiteral("A1B2C3"), QStringLiteral("ffffff")) }));
    // Keys absent from the body read as no value and raise nothing.
    EXPECT_FALSE(skin.orrinAssetVariantId().has_value());
    EXPECT_FALSE(skin.assetName().has_value());
}

// Puts several accepted variations into one document: the optional install keys, null tags, a
// missing foregroundColor and an opacity written as the whole number 1, which must come out as
// 1.0. Compare the rows of ReadFailures, where the same keys with other JSON types are refused.
TEST(SkinAsset, TakesInstallDataFromTheBody)
{
    Json body = skinBody();
    body["orrinAssetVariantId"] = 912;
    body["orrinAssetVariantHash"] = "f00d";
    body["assetName"] = "violet";
    body["backgroundOpacity"] = 1;
    body["tags"] = nullptr;
    body["colors"].erase("foregroundColor");
    const SkinAsset skin = SkinAsset::fromJson(skinDocument(body));
    EXPECT_EQ(skin.orrinAssetVariantId(), 912);
    EXPECT_EQ(skin.orrinAssetVariantHash(), QStringLiteral("f00d"));
    EXPECT_EQ(skin.assetName(), QStringLiteral("violet"));
    EXPECT_EQ(skin.backgroundOpacity(), 1.0);
    EXPECT_FALSE(skin.colors().front().foregroundColor().has_value());
}

// Each row changes one key of the "skin" block and gives the expected error type and a part of its
// text. std::nullopt takes the key out while Json() sets it to null, and the two differ:
// defaultDisplayName raises NoFieldInBlockException when missing but UnexceptedFieldTypeException
// when null. A missing "colors" does not follow this and is a type error with Null found. The
// variant id must be a JSON integer, so 7.0 is refused although it is whole.
TEST(SkinAsset, ReadFailures)
{
    const auto read = [](const Json& document) { SkinAsset::fromJson(document); };
    // Failures of the document around the body come from a list that the sound tests use as well;
    // only the block name differs.
    expectReadFailures(read, skinDocument(), envelopeFailures("skin"));
    expectReadFailures(read, skinDocument(),
        {
            { "id missing", "skin", "id", std::nullopt, "NoFieldInBlockException",
                R"(No field "id" found inside block "skin")" },
            { "name missing", "skin", "defaultDisplayName", std::nullopt, "NoFieldInBlockException",
                R"(No field "defaultDisplayName" found inside block "skin")" },
            { "opacity missing", "skin", "backgroundOpacity", std::nullopt, "NoFieldInBlockException",
                R"(No field "backgroundOpacity" found inside block "skin")" },
            { "id no text", "skin", "id", 1, "UnexceptedFieldTypeException",
                R"(Field "id" found inside "skin")" },
            { "tags a text", "skin", "tags", "universe=Fantasy", "UnexceptedFieldTypeException",
                R"(Field "tags" found inside "skin" has an unexpected type (Expected: [List<dynamic>], Found: [String]))" },
            { "name null", "skin", "defaultDisplayName", Json(), "UnexceptedFieldTypeException",
                R"(Field "defaultDisplayName" found inside "skin")" },
            { "opacity null", "skin", "backgroundOpacity", Json(), "UnexceptedFieldTypeException",
                R"(Field "backgroundOpacity" found inside "skin" has an unexpected type (Expected: [double], Found: [Null]))" },
            { "opacity a text", "skin", "backgroundOpacity", "0.5", "UnexceptedFieldTypeException",
                R"(Field "backgroundOpacity")" },
            { "colors missing", "skin", "colors", std::nullopt, "UnexceptedFieldTypeException",
                R"(Field "colors" found inside "skin" has an unexpected type (Expected: [Map<String, dynamic>], Found: [Null]))" },
            { "colors a list", "skin", "colors", parsed(R"([{"color1": "000000", "color2": "ffffff"}])"),
                "UnexceptedFieldTypeException", R"(Field "colors" found inside "skin")" },
            { "variant id a real", "skin", "orrinAssetVariantId", 7.0, "UnexceptedFieldTypeException",
                R"(Field "orrinAssetVariantId" found inside "skin" has an unexpected type (Expected: [int], Found: [double]))" },
            { "variant id a text", "skin", "orrinAssetVariantId", "7", "UnexceptedFieldTypeException",
                R"(Field "orrinAssetVariantId")" },
            { "hash a number", "skin", "orrinAssetVariantHash", 5, "UnexceptedFieldTypeException",
                R"(Field "orrinAssetVariantHash")" },
            { "asset name a list", "skin", "assetName", Json::array(), "UnexceptedFieldTypeException",
                R"(Field "assetName")" },
        });
}

// A missing color1 or color2 is a type error, unlike a missing id or name of the skin itself,
// which is a NoFieldInBlockException. foregroundColor may be left out, but if present it must be a
// text.
TEST(SkinAsset, ColourFailuresAreTypeErrors)
{
    const struct {
        const char* name;
        const char* colors;
        const char* textPart;
    } cases[] = {
        { "first colour missing", R"({"color2": "ffffff"})", R"(Field "color1" found inside "colors")" },
        { "second colour missing", R"({"color1": "ffffff"})", R"(Field "color2" found inside "colors")" },
        { "second colour a number", R"({"color1": "ffffff", "color2": 255})", R"(Found: [int])" },
        { "foreground a number", R"({"color1": "ffffff", "color2": "000000", "foregroundColor": 1})",
            R"(Field "foregroundColor" found inside "colors")" },
    };
    // Every case starts from a new body, so no case sees the colours of another. A read that
    // raises nothing reaches ADD_FAILURE, and an exception of another type passes the catch and
    // fails the test.
    for (const auto& c : cases) {
        Json body = skinBody();
        body["colors"] = parsed(c.colors);
        try {
            SkinAsset::fromJson(skinDocument(body));
            ADD_FAILURE() << c.name;
        } catch (const UnexceptedFieldTypeException& error) {
            EXPECT_TRUE(error.toString().contains(QString::fromUtf8(c.textPart))) << c.name;
        }
    }
}

TEST(SkinAssetMapper, RefusesASkinWithoutName)
{
    const SkinAsset skin = SkinAsset::fromJson(skinDocument());
    EXPECT_THROW(SkinAssetMapper().mapToB(skin), AssetNameEmptyException);
    // The second argument of copyWith is the asset name; with it set, the same skin is accepted.
    EXPECT_NO_THROW(SkinAssetMapper().mapToB(skin.copyWith(std::nullopt, QStringLiteral("violet"))));
}

// The round trip runs with the foreground colour left out and no variant id, so it also proves
// that absent values come back absent and do not turn into empty texts or zero.
TEST(SkinAssetMapper, ASkinSurvivesTheDatabaseFile)
{
    Json body = skinBody();
    body["colors"].erase("foregroundColor");
    const SkinAsset skin
        = SkinAsset::fromJson(skinDocument(body)).copyWith(std::nullopt, QStringLiteral("violet"));
    const SkinAsset back = storedAndReadBack<SkinAssetSchema, SkinAssetMapper>(skinAssetSchemaConfig(), skin);
    EXPECT_EQ(back, skin);
    EXPECT_FALSE(back.orrinAssetVariantId().has_value());
    ASSERT_EQ(back.colors().size(), 1u);
    EXPECT_FALSE(back.colors().front().foregroundColor().has_value());
}

// The schema is built directly with an upper-case id, as if such a record were already stored. The
// id "C0FFEE00-P" is not a well-formed UUID and is still read, so mapping back does not check the
// format.
TEST(SkinAssetMapper, LowerCasesTheStoredId)
{
    const SkinAssetSchema stored(QStringLiteral("C0FFEE00-P"), std::nullopt, std::nullopt, std::nullopt,
        QStringLiteral("violet"), QStringLiteral("Violet"), 0.5,
        { ColorSchema(QStringLiteral("5B58DC"), QStringLiteral("000000")) });
    const SkinAsset skin = SkinAssetMapper().mapToA(stored);
    EXPECT_EQ(skin.id(), UuidValue(QStringLiteral("c0ffee00-p")));
    // Colours are copied as they are.
    EXPECT_EQ(skin.colors().front().color1(), QStringLiteral("5B58DC"));
}

// The order of the keys is part of the expected result, and the checks below reach entries by
// position: index 7 is "colors".
TEST(SkinAssetSchema, ToMapHoldsTheColourMapsWithNullForeground)
{
    const SkinAssetSchema schema(QStringLiteral("c0ffee00"), 4, QStringLiteral("h"), QStringLiteral("PC-1"),
        QStringLiteral("violet"), QStringLiteral("Violet"), 1.0,
        { ColorSchema(QStringLiteral("5b58dc"), QStringLiteral("000000")) });
    const OrderedTextMap map = schema.toMap();
    EXPECT_EQ(mapKeys(map),
        (QStringList { "id", "orrinAssetVariantId", "orrinAssetVariantHash",
            "orrinAssetVariantProductionCode", "assetName", "defaultDisplayName", "backgroundOpacity",
            "colors" }));
    const QVariantList colors = map[7].second.toList();
    ASSERT_EQ(colors.size(), 1);
    // Each colour is itself an ordered map inside a QVariant. It has three entries even without a
    // foreground colour: the key stays at index 2 with a null value.
    const OrderedTextMap color = colors[0].value<OrderedTextMap>();
    ASSERT_EQ(color.size(), 3);
    EXPECT_EQ(color[0], (QPair<QString, QVariant>(QStringLiteral("color1"), QStringLiteral("5b58dc"))));
    EXPECT_EQ(color[2].first, QStringLiteral("foregroundColor"));
    EXPECT_TRUE(color[2].second.isNull());
    // The stored form holds null for it too.
    EXPECT_TRUE(schema.toDoc()["colors"][0]["foregroundColor"].is_null());
}
