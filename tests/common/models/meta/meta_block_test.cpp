/*
 * Checks the small header blocks of asset documents: how they are read from JSON, how they fail,
 * and how they are written back. The readers make one distinction throughout: an unknown text in
 * an enum field gives an empty value, while a missing required key or a value of the wrong type
 * raises a failure that carries the block's text. Written blocks are compared as text, so the
 * order of keys is tested along with the values. The ContentDocument tests deal with the step
 * before that, choosing which part of a whole document serves as the header block.
 */
#include "common/models/meta/asset_meta_block.h"
#include "common/models/meta/asset_specific_meta_block.h"
#include "common/models/meta/content_document.h"
#include "common/models/meta/meta_enum.h"
#include "common/models/meta/preset_metadata_block.h"
#include "common/utils/sr_types.h"
#include "common/utils/text_forms.h"
#include "common/models/read_failure.h"

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// The expected blocks take the asset type first and the document type second, the reverse of the
// order in the inputs. An optional key set to null gives the same block as one left out, and keys
// the block does not know are passed over.
TEST(AssetMetaBlock, ReadsEachFieldByItsRule)
{
    const struct {
        const char* name;
        const char* input;
        AssetMetaBlock expected;
    } cases[] = {
        {"kind only", R"({"documentType": "asset", "assetType": "global"})",
         AssetMetaBlock(AssetType::global, DocumentType::asset)},
        {"all fields",
         R"({"documentType": "asset", "documentFormatVersion": 2, "assetType": "meta", "productionCode": "P",
             "variantName": "V", "assetName": "A"})",
         AssetMetaBlock(AssetType::meta, DocumentType::asset, 2, QStringLiteral("P"), QStringLiteral("V"),
                        QStringLiteral("A"))},
        {"optional keys null",
         R"({"documentType": "asset", "documentFormatVersion": null, "assetType": "local", "productionCode": null,
             "variantName": null, "assetName": null})",
         AssetMetaBlock(AssetType::local, DocumentType::asset)},
        // An unknown text is no failure; the match is exact and case-sensitive.
        {"document type in other case", R"({"documentType": "Asset", "assetType": "sound"})",
         AssetMetaBlock(AssetType::sound, std::nullopt)},
        {"unknown asset type", R"({"documentType": "asset", "assetType": "Global"})",
         AssetMetaBlock(std::nullopt, DocumentType::asset)},
        {"private alias document type", R"({"documentType": "alias", "assetType": "preset"})",
         AssetMetaBlock(AssetType::preset, std::nullopt)},
        {"keys it does not know", R"({"documentType": "asset", "assetType": "skin", "extra": [1]})",
         AssetMetaBlock(AssetType::skin, DocumentType::asset)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AssetMetaBlock::fromJson(json(c.input)), c.expected) << c.name;
    }
}

// Only the two type fields are required, so their absence fails; an optional field fails when it
// is present with the wrong type. A null type counts as a wrong type, not as a missing field.
// Numbers are not converted: 2.0 is refused as a version although its value is whole.
TEST(AssetMetaBlock, FailuresAreWrappedWithTheBlocksText)
{
    const struct {
        const char* name;
        const char* input;
        // Name of the exception inside the wrapper, which tells a missing field from a wrong type
        // and from input that is no object.
        const char* wrappedType;
    } cases[] = {
        {"asset type absent", R"({"documentType": "asset"})", "NoFieldInBlockException"},
        {"asset type null", R"({"documentType": "asset", "assetType": null})", "UnexceptedFieldTypeException"},
        {"document type absent", R"({"assetType": "global"})", "NoFieldInBlockException"},
        {"document type null", R"({"documentType": null, "assetType": "global"})", "UnexceptedFieldTypeException"},
        {"version as a real", R"({"documentType": "asset", "assetType": "meta", "documentFormatVersion": 2.0})",
         "UnexceptedFieldTypeException"},
        {"version as a text", R"({"documentType": "asset", "assetType": "meta", "documentFormatVersion": "2"})",
         "UnexceptedFieldTypeException"},
        {"production code as a number", R"({"documentType": "asset", "assetType": "global", "productionCode": 5})",
         "UnexceptedFieldTypeException"},
        {"variant name as a bool", R"({"documentType": "asset", "assetType": "global", "variantName": true})",
         "UnexceptedFieldTypeException"},
        {"asset name as a list", R"({"documentType": "asset", "assetType": "global", "assetName": []})",
         "UnexceptedFieldTypeException"},
        {"asset type as a number", R"({"documentType": "asset", "assetType": 1})", "UnexceptedFieldTypeException"},
        {"no object", R"(["asset"])", "JsonFormatException"},
    };
    for (const auto& c : cases) {
        const Json input = json(c.input);
        const ReadFailure failure = readFailureOf([&] { AssetMetaBlock::fromJson(input); });
        // Stops the test here, because the checks below describe a failure and mean nothing if the
        // read succeeded.
        ASSERT_TRUE(failure.failed) << c.name;
        EXPECT_EQ(failure.wrappedType, QString::fromLatin1(c.wrappedType)) << c.name;
        // The failure carries the whole block, not just the faulty field, and this holds for the
        // list input as well.
        EXPECT_EQ(failure.data, jsonText(input)) << c.name;
        EXPECT_TRUE(failure.hasStack) << c.name;
    }
}

// Empty fields are written as null instead of being dropped, so even a default block has six keys.
TEST(AssetMetaBlock, WritesAllSixKeysInFixedOrderWithNulls)
{
    EXPECT_EQ(jsonText(AssetMetaBlock(AssetType::global, DocumentType::asset).toJson()),
              QStringLiteral(R"({"assetType":"global","documentType":"asset","documentFormatVersion":null,)"
                             R"("productionCode":null,"variantName":null,"assetName":null})"));
    EXPECT_EQ(jsonText(AssetMetaBlock().toJson()),
              QStringLiteral(R"({"assetType":null,"documentType":null,"documentFormatVersion":null,)"
                             R"("productionCode":null,"variantName":null,"assetName":null})"));

    const AssetMetaBlock full(AssetType::meta, DocumentType::asset, 1, QStringLiteral("P"), QStringLiteral("V"),
                              QStringLiteral("A"));
    EXPECT_EQ(jsonText(full.toJson()),
              QStringLiteral(R"({"assetType":"meta","documentType":"asset","documentFormatVersion":1,)"
                             R"("productionCode":"P","variantName":"V","assetName":"A"})"));
    // Reading back what was written must give an equal block, which ties the key names of the
    // writer to those of the reader.
    EXPECT_EQ(AssetMetaBlock::fromJson(full.toJson()), full);
}

// Guards the texts that stand for the enum values in documents. A changed spelling would make
// existing documents read as an empty type without raising a failure, so the lists are pinned word
// for word and in order.
TEST(MetaEnums, TextsAreExactAndEveryAssetTypeReadsBack)
{
    EXPECT_EQ(asString(DocumentType::asset), QStringLiteral("asset"));
    EXPECT_EQ(textForm(DocumentType::asset), QStringLiteral("asset"));
    EXPECT_EQ(textForm(MetaSubType::srconfig), QStringLiteral("srconfig"));

    QStringList texts;
    for (const AssetType type : enumValues<AssetType>()) {
        texts << asString(type);
        // Each text is sent through the reader again. The text "unknown" is a value of its own
        // here and reads back as AssetType::unknown, unlike an unrecognised text, which gives no
        // value.
        const Json block = {{"documentType", "asset"}, {"assetType", asString(type).toStdString()}};
        EXPECT_EQ(AssetMetaBlock::fromJson(block).assetType(), type) << asString(type).toStdString();
    }
    EXPECT_EQ(texts, (QStringList{"unknown", "global", "music", "local", "sound", "preset", "skin", "meta"}));

    QStringList subTypes;
    for (const MetaSubType type : enumValues<MetaSubType>()) {
        subTypes << textForm(type);
    }
    EXPECT_EQ(subTypes, (QStringList{"srconfig", "srmap", "universe"}));
}

// Follows the same rule as the asset block: the text "map" is no known subtype and gives an empty
// block, while a missing, null or numeric type fails. The version is optional, and null equals
// absent.
TEST(AssetSpecificMetaBlock, ReadsTypeAndVersion)
{
    const struct {
        const char* input;
        AssetSpecificMetaBlock expected;
    } cases[] = {
        {R"({"type": "srmap"})", AssetSpecificMetaBlock(MetaSubType::srmap)},
        {R"({"type": "map"})", AssetSpecificMetaBlock()},
        {R"({"type": "universe", "version": 3})", AssetSpecificMetaBlock(MetaSubType::universe, 3)},
        {R"({"type": "srconfig", "version": null})", AssetSpecificMetaBlock(MetaSubType::srconfig)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AssetSpecificMetaBlock::fromJson(json(c.input)), c.expected) << c.input;
    }

    // In the last two inputs the type is valid and the version alone causes the failure: a real
    // number and a text are both refused where an integer is needed.
    for (const char* input : {R"({})", R"({"type": null})", R"({"type": 1})", R"({"type": "srmap", "version": 2.0})",
                              R"({"type": "srmap", "version": "2"})"}) {
        const ReadFailure failure = readFailureOf([&] { AssetSpecificMetaBlock::fromJson(json(input)); });
        EXPECT_TRUE(failure.failed) << input;
        EXPECT_EQ(failure.data, jsonText(json(input))) << input;
    }
}

TEST(AssetSpecificMetaBlock, WritesTypeThenVersion)
{
    EXPECT_EQ(jsonText(AssetSpecificMetaBlock().toJson()), QStringLiteral(R"({"type":null,"version":null})"));
    EXPECT_EQ(jsonText(AssetSpecificMetaBlock(MetaSubType::srconfig, 1).toJson()),
              QStringLiteral(R"({"type":"srconfig","version":1})"));
}

// The constructor takes just the version; the type is written by the block itself. The second
// check pins the current version to 2, so raising the constant has to be done here as well.
TEST(PresetMetadataBlock, AlwaysCarriesThePresetType)
{
    EXPECT_EQ(jsonText(PresetMetadataBlock(2).toJson()), QStringLiteral(R"({"type":"preset","version":2})"));
    EXPECT_EQ(jsonText(PresetMetadataBlock(PresetMetadataBlock::kCurrentVersion).toJson()),
              QStringLiteral(R"({"type":"preset","version":2})"));
}

// The three readers differ in which key they try first and whether they fall back. With both keys
// present, metaBlock() and metaOrDocumentBlock() give meta, while documentOrMetaBlock() gives
// document. A key whose value is no object is treated as absent, so {"meta": 1} with a good
// document makes metaBlock() refuse and the other two return the document.
TEST(ContentDocument, EachReaderTakesItsMetaKey)
{
    // The two blocks differ in their asset type, so a result shows which key it came from.
    const Json meta = {{"documentType", "asset"}, {"assetType", "meta"}};
    const Json document = {{"documentType", "asset"}, {"assetType", "global"}};
    // An empty expectation means that the reader refuses the document.
    const struct {
        const char* name;
        Json input;
        std::optional<Json> metaOnly;
        std::optional<Json> dispatcher;
        std::optional<Json> metaHandler;
    } cases[] = {
        {"both", {{"meta", meta}, {"document", document}}, meta, document, meta},
        {"meta only", {{"meta", meta}, {"global", Json::object()}}, meta, meta, meta},
        {"document only", {{"document", document}}, std::nullopt, document, document},
        {"document not an object", {{"meta", meta}, {"document", "x"}}, meta, meta, meta},
        {"meta not an object", {{"meta", 1}, {"document", document}}, std::nullopt, document, document},
        {"neither", {{"global", Json::object()}}, std::nullopt, std::nullopt, std::nullopt},
    };
    // Turns a refusal into an empty value so that it can stand in the table. An exception of an
    // unrelated type is not caught and fails the test.
    const auto take = [](const std::function<Json()>& read) -> std::optional<Json> {
        try {
            return read();
        } catch (const JsonFormatException&) {
            return std::nullopt;
        }
    };
    for (const auto& c : cases) {
        EXPECT_EQ(take([&] { return ContentDocument::metaBlock(c.input); }), c.metaOnly) << c.name;
        EXPECT_EQ(take([&] { return ContentDocument::documentOrMetaBlock(c.input); }), c.dispatcher) << c.name;
        EXPECT_EQ(take([&] { return ContentDocument::metaOrDocumentBlock(c.input); }), c.metaHandler) << c.name;
    }
}

// The block is optional as a whole but strict once present: an absent or null metaType gives no
// value, whereas one without a type fails. The reader does not need the meta key, as the third
// input shows.
TEST(ContentDocument, MetaTypeBlockOfVersionTwoDocuments)
{
    EXPECT_EQ(ContentDocument::metaTypeBlock(json(R"({"meta": {}})")), std::nullopt);
    EXPECT_EQ(ContentDocument::metaTypeBlock(json(R"({"meta": {}, "metaType": null})")), std::nullopt);
    EXPECT_EQ(ContentDocument::metaTypeBlock(json(R"({"metaType": {"type": "universe", "version": 2}})")),
              AssetSpecificMetaBlock(MetaSubType::universe, 2));
    EXPECT_TRUE(readFailureOf([] { ContentDocument::metaTypeBlock(json(R"({"metaType": {"version": 2}})")); }).failed);
}

TEST(ContentDocument, SharedKeysAndFormatVersionMessages)
{
    const SRKeys_srasset& keys = SRJsonKeys::instance().srasset;
    // Both calls must return the same object, not just equal ones, hence the comparison of
    // addresses.
    EXPECT_EQ(&SRJsonKeys::instance(), &SRJsonKeys::instance());
    EXPECT_EQ(keys.meta, "meta");
    EXPECT_EQ(keys.variantName, "variantName");
    EXPECT_EQ(keys.productionCode, "productionCode");
    EXPECT_EQ(keys.document, "document");

    EXPECT_EQ(MetaFormatVersion::srmapPackage, 1);
    EXPECT_EQ(MetaFormatVersion::withMetaType, 2);
    EXPECT_EQ(MetaFormatVersion::unsupportedMetaTypeMessage(QStringLiteral("other")),
              QStringLiteral("Unsupported metaType other for meta asset version 2."));
    // A missing type or version appears in the message as the word null, so the sentence stays
    // complete.
    EXPECT_EQ(MetaFormatVersion::unsupportedMetaTypeMessage(std::nullopt),
              QStringLiteral("Unsupported metaType null for meta asset version 2."));
    EXPECT_EQ(MetaFormatVersion::unknownVersionMessage(3), QStringLiteral("Unknown meta asset version: 3"));
    EXPECT_EQ(MetaFormatVersion::unknownVersionMessage(std::nullopt),
              QStringLiteral("Unknown meta asset version: null"));
}

} // namespace
