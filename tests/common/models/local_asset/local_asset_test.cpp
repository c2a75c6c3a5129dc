/*
 * Checks local assets on their way from a JSON document to the asset, and from there through the
 * mapper to the stored schema and back. Builders assemble a valid document from the inside out,
 * situations first, then the body, then the envelope, and a test swaps or removes one part before
 * reading. Failures are checked by type and text, which also pins the order in which the reader
 * judges the fields. The last tests cover what the mapper changes or drops, a trip through a
 * database file, and the printed maps.
 */
#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/models/asset_documents.h"
#include "common/models/installed_asset/embedded_lists.h"
#include "common/models/local_asset/local_asset.h"
#include "common/models/local_asset/local_asset_mapper.h"
#include "common/models/local_asset/local_asset_schema.h"
#include "support/raised.h"

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

Json situationJson(const char* name, const char* pageUuid)
{
    Json situation = Json::object();
    situation["situation"] = name;
    situation["pageUuid"] = pageUuid;
    // Layer 1 is listed before layer 0, yet the reading test expects 0 in front, so the order of
    // the result does not come from the document.
    situation["layers"] = Json::array({ layerJson(1), layerJson(0) });
    return situation;
}

Json situationsJson(std::initializer_list<const char*> names)
{
    Json situations = Json::array();
    int page = 0;
    for (const char* name : names) {
        // The counter rises before use, so the pages are PAGE-1, PAGE-2 and so on, and a repeated
        // situation still gets a page of its own. The temporary byte array lives until the end of
        // the statement, long enough for the JSON to copy the text.
        situations.push_back(situationJson(name, QStringLiteral("PAGE-%1").arg(++page).toUtf8().constData()));
    }
    return situations;
}

// By default the body holds exactly the four situations that reading demands; tests pass another
// list to break or extend that set.
Json localBody(Json situations = situationsJson({ "relaxed", "mystical", "combat", "sinister" }))
{
    Json body = parsed(R"({"id": "0A0B0C0D-1111-4222-8333-ABCDEFABCDEF", "defaultDisplayName": "Harbour",
                           "description": "Gulls and rope"})");
    body["situations"] = std::move(situations);
    return body;
}

Json localDocument(Json body = localBody())
{
    return assetDocument("local", std::move(body));
}

QStringList names(const LocalAsset& asset)
{
    // Order and repeats are kept, so comparing the result checks both.
    const auto names
        = EmbeddedLists::mapped(asset.situations(), [](const LocalSituation& s) { return s.situation(); });
    return QStringList(names.begin(), names.end());
}

// The id appears in lower case although the body gives it in capitals, so the message is built
// from the id as read, not from the raw text.
const QString kMissingSituation
    = QStringLiteral("Missing for one or more situation on 0a0b0c0d-1111-4222-8333-abcdefabcdef.srasset.");

} // namespace

TEST(LocalAsset, ReadsTheDocument)
{
    const LocalAsset asset = LocalAsset::fromJson(localDocument());
    EXPECT_EQ(asset.getAssetVariantType(), AssetVariantType::local);
    EXPECT_EQ(asset.id(), UuidValue(QStringLiteral("0a0b0c0d-1111-4222-8333-abcdefabcdef")));
    // The body has no production code; this one comes from what assetDocument wraps around it.
    EXPECT_EQ(asset.orrinAssetVariantProductionCode(), QStringLiteral("PC-1"));
    EXPECT_EQ(asset.defaultDisplayName(), QStringLiteral("Harbour"));
    EXPECT_EQ(asset.description(), QStringLiteral("Gulls and rope"));
    EXPECT_EQ(names(asset), (QStringList { "relaxed", "mystical", "combat", "sinister" }));
    const LocalSituation& first = asset.situations().front();
    // The document says PAGE-1, so this also checks that letter case does not matter for page ids,
    // as with the asset id above.
    EXPECT_EQ(first.pageUuid(), UuidValue(QStringLiteral("page-1")));
    // Stops the test on a wrong size, before the list is indexed.
    ASSERT_EQ(first.layers().size(), 2u);
    EXPECT_EQ(first.layers()[0].layer(), 0);
}

TEST(LocalAsset, ReadFailuresNameTheKeyAndBlock)
{
    const auto read = [](const Json& document) { LocalAsset::fromJson(document); };
    // The first call runs the shared envelope cases, the second the keys of the local block
    // itself. In the table std::nullopt stands for a missing key and Json() for a key set to null.
    expectReadFailures(read, localDocument(), envelopeFailures("local"));
    expectReadFailures(read, localDocument(),
        {
            { "id missing", "local", "id", std::nullopt, "NoFieldInBlockException",
                R"(No field "id" found inside block "local")" },
            { "name missing", "local", "defaultDisplayName", std::nullopt, "NoFieldInBlockException",
                R"(No field "defaultDisplayName" found inside block "local")" },
            { "situations missing", "local", "situations", std::nullopt, "NoFieldInBlockException",
                R"(No field "situations" found inside block "local")" },
            { "name null", "local", "defaultDisplayName", Json(), "UnexceptedFieldTypeException",
                R"(Field "defaultDisplayName" found inside "local")" },
            { "situations an object", "local", "situations", Json::object(), "UnexceptedFieldTypeException",
                R"(Field "situations" found inside "local")" },
            { "description a number", "local", "description", 5, "UnexceptedFieldTypeException",
                R"(Field "description" found inside "local" has an unexpected type (Expected: [String], Found: [int]))" },
        });
}

TEST(LocalAsset, SituationFailuresNameTheBlockSituation)
{
    const struct {
        const char* name;
        const char* key;
        std::optional<Json> value;
        const char* errorType;
        const char* textPart;
    } cases[] = {
        { "name missing", "situation", std::nullopt, "NoFieldInBlockException",
            R"(No field "situation" found inside block "situation")" },
        { "name a number", "situation", 1, "UnexceptedFieldTypeException",
            R"(Field "situation" found inside "situation" has an unexpected type (Expected: [String], Found: [int]))" },
        { "page missing", "pageUuid", std::nullopt, "NoFieldInBlockException",
            R"(No field "pageUuid" found inside block "situation")" },
        { "layers missing", "layers", std::nullopt, "NoFieldInBlockException",
            R"(No field "layers" found inside block "situation")" },
        { "layer broken", "layers", parsed(R"([{"layer": 0}])"), "NoFieldInBlockException",
            R"(No field "formula" found inside block "layers")" },
    };
    for (const auto& c : cases) {
        Json body = localBody();
        // The second situation is damaged, which shows that reading goes past the first. This is a
        // reference into body, so the edit must come before the document is built from it.
        Json& situation = body["situations"][1];
        if (c.value) {
            situation[c.key] = *c.value;
        } else {
            situation.erase(c.key);
        }
        try {
            LocalAsset::fromJson(localDocument(body));
            ADD_FAILURE() << c.name;
        } catch (...) {
            // The cases raise different types, so everything is caught and the type is compared by
            // name.
            EXPECT_EQ(errorTypeName(std::current_exception()), QString::fromUtf8(c.errorType)) << c.name;
            EXPECT_TRUE(errorText(std::current_exception()).contains(QString::fromUtf8(c.textPart)))
                << c.name;
        }
    }
}

TEST(LocalAsset, NeedsEachOfTheFourSituations)
{
    const struct {
        const char* name;
        Json situations;
        std::optional<QStringList> read;
    } cases[] = {
        { "three situations", situationsJson({ "relaxed", "mystical", "combat" }), std::nullopt },
        { "capital Combat", situationsJson({ "relaxed", "mystical", "Combat", "sinister" }), std::nullopt },
        { "none", Json::array(), std::nullopt },
        { "an extra and a repeated name",
            situationsJson({ "sinister", "relaxed", "storm", "combat", "relaxed", "mystical" }),
            QStringList { "sinister", "relaxed", "storm", "combat", "relaxed", "mystical" } },
    };
    for (const auto& c : cases) {
        const Json document = localDocument(localBody(c.situations));
        if (c.read) {
            EXPECT_EQ(names(LocalAsset::fromJson(document)), *c.read) << c.name;
            continue;
        }
        try {
            LocalAsset::fromJson(document);
            ADD_FAILURE() << c.name;
        } catch (const PlainException& error) {
            EXPECT_EQ(error.message(), kMissingSituation) << c.name;
        }
    }
}

TEST(LocalAsset, DescriptionIsJudgedAfterTheSituationCheck)
{
    Json body = localBody(situationsJson({ "relaxed" }));
    // The document now has two faults, a missing situation and a description of the wrong type.
    // The expected text belongs to the first, which fixes the order of the checks.
    body["description"] = 5;
    EXPECT_EQ(raisedText([&] { LocalAsset::fromJson(localDocument(body)); }),
        QStringLiteral("Exception: ") + kMissingSituation);
    body["description"] = nullptr;
    // The full set has to be restored, or the situation check would fail again before the null
    // description is looked at. Null then reads as no description.
    body["situations"] = localBody()["situations"];
    EXPECT_FALSE(LocalAsset::fromJson(localDocument(body)).description().has_value());
}

TEST(LocalAssetMapper, RefusesAnAssetWithoutName)
{
    // The document carries no asset name, and the mapper refuses to store an asset without one.
    // The database test below sets a name with copyWith for this reason.
    EXPECT_THROW(LocalAssetMapper().mapToB(LocalAsset::fromJson(localDocument())), AssetNameEmptyException);
}

TEST(LocalAssetMapper, LowerCasesStoredIdsAndDropsTheMusicAliases)
{
    // Ids are stored in capitals and a music alias is present, so both effects of the trip through
    // the asset can be seen.
    const LocalAssetSchema stored(QStringLiteral("0A0B-P"), std::nullopt, std::nullopt,
        QStringLiteral("PC-9"), QStringLiteral("harbour"), QStringLiteral("Harbour"), std::nullopt,
        { LocalSituationSchema(QStringLiteral("relaxed"), QStringLiteral("PAGE-A")) },
        { LocalSituationMusicSchema(QStringLiteral("relaxed"), { QStringLiteral("MUSIC-1") }) });
    const LocalAsset asset = LocalAssetMapper().mapToA(stored);
    EXPECT_EQ(asset.id(), UuidValue(QStringLiteral("0a0b-p")));
    EXPECT_EQ(asset.situations().front().pageUuid(), UuidValue(QStringLiteral("page-a")));
    const LocalAssetSchema again = LocalAssetMapper().mapToB(asset);
    // The asset has no place for the music aliases, so storing a mapped asset again writes an
    // empty list in place of MUSIC-1.
    EXPECT_TRUE(again.musicAliasIds().empty());
    EXPECT_EQ(again.localSituations(),
        (std::vector<LocalSituationSchema> {
            LocalSituationSchema(QStringLiteral("relaxed"), QStringLiteral("page-a")) }));
}

TEST(LocalAssetMapper, ADocumentSurvivesTheDatabaseFile)
{
    // "combat" comes first and "relaxed" twice, so a store that sorted or merged the situations
    // would break the equality.
    const LocalAsset asset = LocalAsset::fromJson(
        localDocument(localBody(situationsJson({ "combat", "relaxed", "mystical", "sinister", "relaxed" }))))
                                 .copyWith(std::nullopt, QStringLiteral("harbour"), QStringLiteral("h"), 11);
    EXPECT_EQ(
        (storedAndReadBack<LocalAssetSchema, LocalAssetMapper>(localAssetSchemaConfig(), asset)), asset);
}

TEST(LocalAssetSchema, ToMapOfEachTypeListsItsPropertiesInOrder)
{
    const LocalAssetSchema schema(QStringLiteral("0a0b"), 5, QStringLiteral("h"), QStringLiteral("PC-1"),
        QStringLiteral("harbour"), QStringLiteral("Harbour"), std::nullopt,
        { LocalSituationSchema(QStringLiteral("relaxed"), QStringLiteral("p1"), { LayerSchema(0.5, 0) }) },
        { LocalSituationMusicSchema(
            QStringLiteral("combat"), { QStringLiteral("M-1"), QStringLiteral("M-2") }) });
    const OrderedTextMap map = schema.toMap();
    EXPECT_EQ(mapKeys(map),
        (QStringList { "id", "orrinAssetVariantId", "orrinAssetVariantHash",
            "orrinAssetVariantProductionCode", "assetName", "defaultDisplayName", "description",
            "localSituations", "musicAliasIds" }));
    // Entries are reached by position, counted from 0 in the key list above: 7 is localSituations
    // and 8 is musicAliasIds. A new property placed before them shifts both.
    const OrderedTextMap situation = map[7].second.toList().front().value<OrderedTextMap>();
    EXPECT_EQ(mapKeys(situation), (QStringList { "situation", "pageUuid", "layers" }));
    // A nested layer is printed with its own full map, not with a short form.
    EXPECT_EQ(situation[2].second.toList().front().value<OrderedTextMap>(), LayerSchema(0.5, 0).toMap());
    const OrderedTextMap music = map[8].second.toList().front().value<OrderedTextMap>();
    EXPECT_EQ(mapKeys(music), (QStringList { "situation", "aliasProductionCodes" }));
    EXPECT_EQ(music[1].second.toStringList(), (QStringList { "M-1", "M-2" }));
    EXPECT_EQ(schema.toMap2(), (OrderedTextMap { { QStringLiteral("id"), QStringLiteral("0a0b") } }));
}
