/*
 * Follows a music asset from its JSON document through the model into the database and back. The
 * reader lower-cases ids, orders the layers by slot and leaves name, hash and variant id empty;
 * copyWith() fills those in afterwards. That order matters, since the mapper refuses an asset
 * without a name. Most tests start from musicBody(), change one part and wrap it with
 * musicDocument().
 */
#include "common/models/music_asset/music_asset.h"
#include "common/models/music_asset/music_asset_mapper.h"
#include "common/models/music_asset/music_asset_schema.h"
#include "common/models/asset_documents.h"
#include "common/models/installed_asset/embedded_lists.h"
#include "support/raised.h"

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// The ids are in upper case and the layers out of order (2, then 0) on purpose, so that the
// reader's lower-casing and sorting show in the results.
Json musicBody()
{
    Json body = parsed(
        R"({"id": "5B58DC00-AA11-4B22-8C33-D44E55F66A77", "pageUuid": "0F1E2D3C-AB12-4CDE-9F00-112233445566",
                           "description": "Tavern at dusk"})");
    body["layers"] = Json::array({ layerJson(2), layerJson(0) });
    return body;
}

// The body is taken by value and moved on, so a test can go on changing its own copy after the
// call.
Json musicDocument(Json body = musicBody())
{
    return assetDocument("music", std::move(body));
}

// Slots stay optional, so a layer without a number would show up as empty instead of as 0.
std::vector<std::optional<int>> slots(const std::vector<Layer>& layers)
{
    return EmbeddedLists::mapped(layers, [](const Layer& layer) { return layer.layer(); });
}

} // namespace

TEST(MusicAsset, ReadsTheDocument)
{
    const MusicAsset asset = MusicAsset::fromJson(musicDocument());
    EXPECT_EQ(asset.getAssetVariantType(), AssetVariantType::music);
    EXPECT_EQ(asset.id(), UuidValue(QStringLiteral("5b58dc00-aa11-4b22-8c33-d44e55f66a77")));
    EXPECT_EQ(asset.pageUuid(), UuidValue(QStringLiteral("0f1e2d3c-ab12-4cde-9f00-112233445566")));
    // The code is not part of musicBody(); it comes from the envelope that assetDocument() puts
    // around it.
    EXPECT_EQ(asset.orrinAssetVariantProductionCode(), QStringLiteral("PC-1"));
    EXPECT_EQ(asset.description(), QStringLiteral("Tavern at dusk"));
    EXPECT_EQ(slots(asset.layers()), (std::vector<std::optional<int>> { 0, 2 }));
    // The installer supplies these.
    EXPECT_FALSE(asset.orrinAssetVariantId().has_value());
    EXPECT_FALSE(asset.orrinAssetVariantHash().has_value());
    EXPECT_FALSE(asset.assetName().has_value());
}

TEST(MusicAsset, ReadFailuresNameTheKeyAndBlock)
{
    const auto read = [](const Json& document) { MusicAsset::fromJson(document); };
    expectReadFailures(read, musicDocument(), envelopeFailures("music"));
    // Each row spoils one key of the valid document: no value takes the key away, another value
    // replaces it. The row with a layer lacking its formula expects the block name "layers", not
    // "music", because the failure is reported for the inner block.
    expectReadFailures(read, musicDocument(),
        {
            { "id missing", "music", "id", std::nullopt, "NoFieldInBlockException",
                R"(No field "id" found inside block "music")" },
            { "page missing", "music", "pageUuid", std::nullopt, "NoFieldInBlockException",
                R"(No field "pageUuid" found inside block "music")" },
            { "layers missing", "music", "layers", std::nullopt, "NoFieldInBlockException",
                R"(No field "layers" found inside block "music")" },
            { "id no text", "music", "id", 7, "UnexceptedFieldTypeException",
                R"(Field "id" found inside "music")" },
            { "layers no list", "music", "layers", Json::object(), "UnexceptedFieldTypeException",
                R"(Field "layers" found inside "music")" },
            { "layer without formula", "music", "layers", parsed(R"([{"layer": 1}])"),
                "NoFieldInBlockException", R"(No field "formula" found inside block "layers")" },
            { "description no text", "music", "description", 5, "UnexceptedFieldTypeException",
                R"(Field "description" found inside "music" has an unexpected type (Expected: [String], Found: [int]))" },
        });
}

// Both fields are faulty here and one failure can be raised, so the message shows which is read
// first. Reading the description earlier would change the error a user sees for such a document.
TEST(MusicAsset, DescriptionIsJudgedAfterTheLayers)
{
    Json body = musicBody();
    body["description"] = 5;
    body["layers"] = parsed(R"([{"layer": 1}])");
    EXPECT_TRUE(raisedText([&] {
        MusicAsset::fromJson(musicDocument(body));
    }).contains(QStringLiteral(R"(No field "formula" found inside block "layers")")));
}

TEST(MusicAsset, OptionalPartsMayBeLeftOut)
{
    Json body = musicBody();
    body["description"] = nullptr;
    body["layers"] = Json::array();
    const MusicAsset withNull = MusicAsset::fromJson(musicDocument(body));
    EXPECT_FALSE(withNull.description().has_value());
    // The installer's check, not the reader, refuses a music asset without layers.
    EXPECT_TRUE(withNull.layers().empty());
    // First the description was null, now the key is gone; both must read as no value.
    body.erase("description");
    EXPECT_FALSE(MusicAsset::fromJson(musicDocument(body)).description().has_value());
}

// Positions count from zero in the original list: the second layer gets 1, the third gets 2, and
// the first keeps its own 3. Sorting comes after that and gives 1, 2, 3.
TEST(MusicAsset, LayersWithoutSlotsTakeTheirPositionsInSlotOrder)
{
    Json body = musicBody();
    body["layers"] = Json::array({ layerJson(3), layerJson(), layerJson() });
    EXPECT_EQ(slots(MusicAsset::fromJson(musicDocument(body)).layers()),
        (std::vector<std::optional<int>> { 1, 2, 3 }));
}

// An argument left empty means keep the old value, so copyWith() cannot be used to clear a field.
// The arguments are id, asset name, hash and variant id, in that order.
TEST(MusicAsset, CopyWithSetsWhatIsGivenAndClearsNothing)
{
    const MusicAsset read = MusicAsset::fromJson(musicDocument());
    const MusicAsset installed
        = read.copyWith(std::nullopt, QStringLiteral("tavern"), QStringLiteral("hash-1"), 42);
    EXPECT_EQ(installed.assetName(), QStringLiteral("tavern"));
    EXPECT_EQ(installed.orrinAssetVariantHash(), QStringLiteral("hash-1"));
    EXPECT_EQ(installed.orrinAssetVariantId(), 42);
    EXPECT_EQ(installed.id(), read.id());
    EXPECT_EQ(installed.layers(), read.layers());
    // A call without arguments gives an equal asset; the hash is not marked as changed.
    EXPECT_EQ(installed.copyWith(), installed);
    const MusicAsset privateCopy = installed.copyWith(UuidValue(QStringLiteral("5b58dc00-p")));
    EXPECT_EQ(privateCopy.id(), UuidValue(QStringLiteral("5b58dc00-p")));
    EXPECT_EQ(privateCopy.orrinAssetVariantId(), 42);
}

// An asset fresh from its document has no name yet, so it has to be given one through copyWith()
// before it can be stored.
TEST(MusicAssetMapper, RefusesAnAssetWithoutName)
{
    const MusicAsset read = MusicAsset::fromJson(musicDocument());
    EXPECT_THROW(MusicAssetMapper().mapToB(read), AssetNameEmptyException);
}

// Ids are lower-cased on the way out of the database but not on the way in, so a mixed-case id in
// the model reaches the row unchanged.
TEST(MusicAssetMapper, LowerCasesStoredIds)
{
    const MusicAssetSchema stored(QStringLiteral("5B58DC00-AA11-P"), std::nullopt, std::nullopt, std::nullopt,
        QStringLiteral("0F1E2D3C"), QStringLiteral("tavern"));
    const MusicAsset asset = MusicAssetMapper().mapToA(stored);
    EXPECT_EQ(asset.id(), UuidValue(QStringLiteral("5b58dc00-aa11-p")));
    EXPECT_EQ(asset.pageUuid(), UuidValue(QStringLiteral("0f1e2d3c")));
    // A model id is written back as it is.
    EXPECT_EQ(MusicAssetMapper().mapToB(asset.copyWith(UuidValue(QStringLiteral("Mixed-Case")))).id(),
        QStringLiteral("Mixed-Case"));
}

TEST(MusicAssetMapper, ADocumentSurvivesTheDatabaseFile)
{
    Json body = musicBody();
    // The slots 4, 1, 2 are put in order by the reader before storing, and the order 1, 2, 4 has
    // to survive the database.
    body["layers"] = Json::array({ layerJson(4), layerJson(1), layerJson(2) });
    const MusicAsset asset = MusicAsset::fromJson(musicDocument(body))
                                 .copyWith(std::nullopt, QStringLiteral("tavern"), QStringLiteral("h"), 7);
    const MusicAsset back
        = storedAndReadBack<MusicAssetSchema, MusicAssetMapper>(musicAssetSchemaConfig(), asset);
    EXPECT_EQ(back, asset);
    EXPECT_EQ(slots(back.layers()), (std::vector<std::optional<int>> { 1, 2, 4 }));
}

TEST(MusicAssetSchema, ToMapListsThePropertiesInOrder)
{
    const MusicAsset asset
        = MusicAsset::fromJson(musicDocument()).copyWith(std::nullopt, QStringLiteral("tavern"));
    const MusicAssetSchema schema = MusicAssetMapper().mapToB(asset);
    const OrderedTextMap map = schema.toMap();
    EXPECT_EQ(mapKeys(map),
        (QStringList { "id", "orrinAssetVariantId", "orrinAssetVariantHash",
            "orrinAssetVariantProductionCode", "pageUuid", "assetName", "description", "layers" }));
    // Entry 1 is the variant id, which is null because copyWith() was given a name and nothing
    // else.
    EXPECT_TRUE(map[1].second.isNull());
    const QVariantList layers = map[7].second.toList();
    // Stops the test before the indexing below if the layers did not arrive as a list of two.
    ASSERT_EQ(layers.size(), 2);
    EXPECT_EQ(layers[0].value<OrderedTextMap>(), schema.layers()[0].toMap());
    // The second map form reduces the asset to its id.
    EXPECT_EQ(schema.toMap2(), (OrderedTextMap { { QStringLiteral("id"), schema.id() } }));
}
