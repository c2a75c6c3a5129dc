/*
 * Follows a global asset from its JSON document through the GlobalAsset model into
 * GlobalAssetSchema and back out of a database file. The reading tests pin both the values and the
 * failures, including which failure wins when a document has two. A freshly read asset has no
 * asset name, and the mapper refuses to store it, so tests that go on to the schema first add the
 * name with copyWith.
 */
#include "common/models/global_asset/global_asset.h"
#include "common/models/global_asset/global_asset_mapper.h"
#include "common/models/global_asset/global_asset_schema.h"
#include "common/models/asset_documents.h"
#include "support/raised.h"

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// The ids are partly in upper case, while the reading test compares them with lower-case ones. The
// body is built anew at each call, so a test can change its copy without touching another's.
Json globalBody()
{
    Json body = parsed(
        R"({"id": "A1B2C3D4-0000-4000-8000-00000000000A", "pageUuid": "FFEE0000-1111-4222-8333-444455556666",
                           "defaultDisplayName": "Rain"})");
    body["layers"] = Json::array({ layerJson(), layerJson() });
    return body;
}

Json globalDocument(Json body = globalBody())
{
    return assetDocument("global", std::move(body));
}

} // namespace

TEST(GlobalAsset, ReadsTheDocument)
{
    const GlobalAsset asset = GlobalAsset::fromJson(globalDocument());
    EXPECT_EQ(asset.getAssetVariantType(), AssetVariantType::global);
    EXPECT_EQ(asset.id(), UuidValue(QStringLiteral("a1b2c3d4-0000-4000-8000-00000000000a")));
    EXPECT_EQ(asset.pageUuid(), UuidValue(QStringLiteral("ffee0000-1111-4222-8333-444455556666")));
    EXPECT_EQ(asset.orrinAssetVariantProductionCode(), QStringLiteral("PC-1"));
    EXPECT_EQ(asset.defaultDisplayName(), QStringLiteral("Rain"));
    // A fatal check, because indexing the second layer of a shorter list would be undefined
    // behaviour.
    ASSERT_EQ(asset.layers().size(), 2u);
    EXPECT_EQ(asset.layers()[1].layer(), 1);
}

TEST(GlobalAsset, ReadFailuresNameTheKeyAndBlock)
{
    const auto read = [](const Json& document) { GlobalAsset::fromJson(document); };
    expectReadFailures(read, globalDocument(), envelopeFailures("global"));
    // In these rows std::nullopt stands for a missing key and Json() for a null value. The two
    // must fail differently: a missing name raises NoFieldInBlockException, a null one
    // UnexceptedFieldTypeException.
    expectReadFailures(read, globalDocument(),
        {
            { "id missing", "global", "id", std::nullopt, "NoFieldInBlockException",
                R"(No field "id" found inside block "global")" },
            { "page missing", "global", "pageUuid", std::nullopt, "NoFieldInBlockException",
                R"(No field "pageUuid" found inside block "global")" },
            { "name missing", "global", "defaultDisplayName", std::nullopt, "NoFieldInBlockException",
                R"(No field "defaultDisplayName" found inside block "global")" },
            { "layers missing", "global", "layers", std::nullopt, "NoFieldInBlockException",
                R"(No field "layers" found inside block "global")" },
            { "page no text", "global", "pageUuid", false, "UnexceptedFieldTypeException",
                R"(Field "pageUuid" found inside "global")" },
            { "layer no object", "global", "layers", parsed("[null]"), "UnexceptedFieldTypeException",
                R"(Field "layers" found inside "global" has an unexpected type (Expected: [List<Object>])" },
            { "name null", "global", "defaultDisplayName", Json(), "UnexceptedFieldTypeException",
                R"(Field "defaultDisplayName" found inside "global" has an unexpected type (Expected: [String], Found: [Null]))" },
            { "name a number", "global", "defaultDisplayName", 7, "UnexceptedFieldTypeException",
                R"(Field "defaultDisplayName" found inside "global" has an unexpected type (Expected: [String], Found: [int]))" },
        });
}

TEST(GlobalAsset, DisplayNameIsPresentBeforeTheLayersAndTypedAfterThem)
{
    // Reading checks that the name is present, then reads the layers, and only then checks the
    // name's type. Reordering those steps would change which message a document with two faults
    // produces.
    const struct {
        const char* name;
        std::optional<Json> displayName;
        const char* textPart;
    } cases[] = {
        { "missing name comes first", std::nullopt, R"(No field "defaultDisplayName")" },
        { "a broken layer comes before a null name", Json(),
            R"(No field "formula" found inside block "layers")" },
        { "a broken layer comes before a numeric name", 7,
            R"(No field "formula" found inside block "layers")" },
    };
    for (const auto& c : cases) {
        Json body = globalBody();
        // This layer has no formula, so reading the layers must fail. If the message is about the
        // name instead, the name was checked earlier.
        body["layers"] = parsed(R"([{"layer": 0}])");
        if (c.displayName) {
            body["defaultDisplayName"] = *c.displayName;
        } else {
            body.erase("defaultDisplayName");
        }
        EXPECT_TRUE(raisedText([&] {
            GlobalAsset::fromJson(globalDocument(body));
        }).contains(QString::fromUtf8(c.textPart)))
            << c.name;
    }
}

TEST(GlobalAssetMapper, RefusesAnAssetWithoutName)
{
    // Nothing in the document supplies the asset name, so mapToB has to throw rather than store a
    // row without one.
    EXPECT_THROW(
        GlobalAssetMapper().mapToB(GlobalAsset::fromJson(globalDocument())), AssetNameEmptyException);
}

TEST(GlobalAssetMapper, LowerCasesStoredIds)
{
    // The ids need not be full UUIDs here; what matters is that they contain capitals, as the
    // production code does.
    const GlobalAssetSchema stored(QStringLiteral("A1B2-P"), 3, std::nullopt, QStringLiteral("PC-Upper"),
        QStringLiteral("FFEE0000"), QStringLiteral("rain"), QStringLiteral("Rain"));
    const GlobalAsset asset = GlobalAssetMapper().mapToA(stored);
    EXPECT_EQ(asset.id(), UuidValue(QStringLiteral("a1b2-p")));
    EXPECT_EQ(asset.pageUuid(), UuidValue(QStringLiteral("ffee0000")));
    // Only ids are lower-cased.
    EXPECT_EQ(asset.orrinAssetVariantProductionCode(), QStringLiteral("PC-Upper"));
}

TEST(GlobalAssetMapper, ADocumentSurvivesTheDatabaseFile)
{
    Json body = globalBody();
    // One layer built differently is followed by two identical ones, so a reordered list or a
    // merged duplicate would not match the original.
    body["layers"] = Json::array({ layerJson(3), layerJson(), layerJson() });
    const GlobalAsset asset
        = GlobalAsset::fromJson(globalDocument(body)).copyWith(std::nullopt, QStringLiteral("rain"));
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's arguments.
    EXPECT_EQ(
        (storedAndReadBack<GlobalAssetSchema, GlobalAssetMapper>(globalAssetSchemaConfig(), asset)), asset);
}

TEST(GlobalAssetSchema, ToMapLeavesTheLayersOut)
{
    const GlobalAssetSchema schema = GlobalAssetMapper().mapToB(
        GlobalAsset::fromJson(globalDocument()).copyWith(std::nullopt, QStringLiteral("rain")));
    // The layers key is absent although the asset has two layers, and the order of the remaining
    // keys is part of the check. toMap2 narrows this further, to the id alone.
    EXPECT_EQ(mapKeys(schema.toMap()),
        (QStringList { "id", "orrinAssetVariantId", "orrinAssetVariantHash",
            "orrinAssetVariantProductionCode", "pageUuid", "assetName", "defaultDisplayName" }));
    EXPECT_EQ(schema.toMap2(), (OrderedTextMap { { QStringLiteral("id"), schema.id() } }));
}
