/*
 * Checks what an alias model derives from its raw fields: production code and universe from the
 * tags, inactivity from name or state, and the asset type from an installed catalogue lookup or
 * else from the type text. It also fixes the JSON and text forms, the wrapping of read failures,
 * and what an alias adds through its variant. The fixture collects error reports, so tests can
 * tell a reported problem from a silent one. The lookup is shared by the whole process and is
 * cleared after each fixture test.
 */
#include "common/models/alias/alias.h"
#include "common/models/alias/alias_asset_type_lookup.h"
#include "common/models/alias/local_install_alias_model.h"
#include "common/models/universe/universe.h"
#include "common/models/read_failure.h"
#include "support/reported_errors.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// Has ids 5 and 9, is public and carries no type text. Tests change the tags alone, or add a type
// text through copyWith().
AliasModel forest(QStringList tags = { "aliasProductionCode=LOC-forest", "universe=Orrin" })
{
    return AliasModel({ .orrinAliasId = 5,
        .name = QStringLiteral("Forest"),
        .tags = std::move(tags),
        .orrinAssetVariantId = 9,
        .assetVariantProductionCode = QStringLiteral("AV-forest") });
}

class AliasModelTest : public ::testing::Test {
protected:
    // A lookup installed by a test captures that test's local variables by reference. Left in
    // place, it would be called by a later test after those variables are gone.
    ~AliasModelTest() override { AliasAssetTypeLookup::clear(); }

    ReportedErrors reported;
};

} // namespace

TEST_F(AliasModelTest, IdentityComesFromTheTagsWithoutReportWhenMissing)
{
    EXPECT_EQ(forest().aliasProductionCode(), QStringLiteral("LOC-forest"));
    // "broken" has no equals sign, so it is left out of the parsed tags and reported. The missing
    // production code gives an empty string and no report.
    const AliasModel untagged = forest({ "universe=Orrin", "broken" });
    EXPECT_EQ(untagged.aliasProductionCode(), QString());
    EXPECT_EQ(untagged.tagItemList().toString(), QStringLiteral("[universe(R)=Orrin]"));
    // The one report is the malformed tag, with the alias's ids and name.
    EXPECT_EQ(reported.texts(),
        QStringList {
            QStringLiteral("SRAliasTagHandler: Malformed alias tag: broken AliasId:5 AvId:9 Data:Forest") });
}

TEST_F(AliasModelTest, InactiveByExactNameOrState)
{
    struct Case {
        QString name;
        QStringList tags;
        bool inactive;
    };
    // Both name and state are compared with case: "DELETE" counts but "delete" does not, and
    // neither does "ActiveFalse". In the last row a later activeFalse does not override the
    // activeTrue before it.
    const std::vector<Case> cases {
        { "DELETE", {}, true },
        { "delete", {}, false },
        { "Forest", { "state=activeFalse" }, true },
        { "Forest", { "state=ActiveFalse" }, false },
        { "Forest", { "state=activeTrue" }, false },
        { "Forest", {}, false },
        { "Forest", { "state=activeTrue", "state=activeFalse" }, false },
    };
    for (const Case& c : cases) {
        const AliasModel model({ .name = c.name, .tags = c.tags });
        EXPECT_EQ(model.isInactive(), c.inactive)
            << c.name.toStdString() << " " << c.tags.join(',').toStdString();
    }
    EXPECT_TRUE(reported.texts().isEmpty());
}

TEST_F(AliasModelTest, JsonLosesQuotesAndUnknownKeysAndRoundTrips)
{
    // The quotes stand once around the value and once around the key of a tag, and both kinds are
    // removed. The code is then found under the cleaned key.
    const AliasModel model = AliasModel::fromJson(json(R"({"id": 5, "name": "Forest", "comment": "old",
        "tags": ["universe=\"Orrin\"", "\"aliasProductionCode\"=LOC-forest"], "assetVariantId": 9,
        "assetVariantProductionCode": "AV-forest", "packageIds": [1, 2], "assetType": "Location"})"));
    EXPECT_EQ(model.tags(), (QStringList { "universe=Orrin", "aliasProductionCode=LOC-forest" }));
    EXPECT_EQ(model.aliasProductionCode(), QStringLiteral("LOC-forest"));
    EXPECT_FALSE(model.aliasIsPrivate());
    // The key "assetType" is ignored when reading, so "Location" is lost here and is also absent
    // from the written JSON.
    EXPECT_FALSE(model.assetTypeAsString().has_value());
    EXPECT_EQ(jsonText(model.toJson()),
        QStringLiteral(R"({"id":5,"name":"Forest","comment":"old","tags":["universe=Orrin",)"
                       R"("aliasProductionCode=LOC-forest"],"assetVariantId":9,)"
                       R"("assetVariantProductionCode":"AV-forest","packageIds":[1,2]})"));
    // Reading has already cleaned the tags, so a second pass must change nothing.
    EXPECT_EQ(AliasModel::fromJson(model.toJson()).toJson(), model.toJson());

    // The id may be null, and comment, assetVariantId and packageIds may be missing. All of them
    // are written as null and none is left out.
    const AliasModel minimal = AliasModel::fromJson(
        json(R"({"id": null, "name": "N", "tags": [], "assetVariantProductionCode": "P"})"));
    EXPECT_EQ(jsonText(minimal.toJson()),
        QStringLiteral(R"({"id":null,"name":"N","comment":null,"tags":[],"assetVariantId":null,)"
                       R"("assetVariantProductionCode":"P","packageIds":null})"));
}

TEST_F(AliasModelTest, EveryReadFailureIsWrappedWithTheObjectText)
{
    // The first three rows each leave out one required key: name, tags, then the variant code. A
    // wrong element inside a list gives another exception than a wrong single value: "2" in
    // packageIds fails to convert, whereas "5" as id or 1.5 as assetVariantId is an unexpected
    // type. Numbers are neither parsed from text nor rounded.
    const std::vector<std::pair<const char*, const char*>> cases {
        { R"({"tags": [], "assetVariantProductionCode": "P"})", "NoFieldInBlockException" },
        { R"({"name": "N", "assetVariantProductionCode": "P"})", "NoFieldInBlockException" },
        { R"({"name": "N", "tags": []})", "NoFieldInBlockException" },
        { R"({"name": "N", "tags": ["a=b", 3], "assetVariantProductionCode": "P"})",
            "DataConvertFailedException" },
        { R"({"id": "5", "name": "N", "tags": [], "assetVariantProductionCode": "P"})",
            "UnexceptedFieldTypeException" },
        { R"({"name": "N", "tags": [], "assetVariantProductionCode": "P", "packageIds": [1, "2"]})",
            "DataConvertFailedException" },
        { R"({"name": "N", "tags": [], "assetVariantProductionCode": "P", "assetVariantId": 1.5})",
            "UnexceptedFieldTypeException" },
        { R"(["not an object"])", "JsonFormatException" },
    };
    for (const auto& [text, wrappedType] : cases) {
        const ReadFailure failure = readFailureOf([&] { AliasModel::fromJson(json(text)); });
        ASSERT_TRUE(failure.failed) << text;
        EXPECT_EQ(failure.wrappedType, QString::fromLatin1(wrappedType)) << text;
        // The failure carries the JSON as written out again, so the expected text takes the same
        // way through the parser instead of being compared with the raw literal.
        EXPECT_EQ(failure.data, jsonText(json(text))) << text;
        EXPECT_TRUE(failure.hasStack) << text;
    }
}

TEST_F(AliasModelTest, AssetTypeFromCatalogueThenTypeTextThenOneReport)
{
    // No lookup is installed yet, so both calls can rely only on the text "Music".
    const AliasModel typed = forest().copyWith(QStringLiteral("Music"));
    EXPECT_EQ(typed.assetType(), AssetVariantType::music);
    EXPECT_EQ(typed.getAssetType(), AssetVariantType::music);

    std::vector<qint64> asked;
    // Knows id 5 alone and notes every id it is asked for, which later shows when the catalogue
    // was consulted.
    AliasAssetTypeLookup::install([&](qint64 aliasId) -> std::optional<AssetVariantType> {
        asked.push_back(aliasId);
        return aliasId == 5 ? std::optional(AssetVariantType::local) : std::nullopt;
    });
    EXPECT_EQ(typed.getAssetType(), AssetVariantType::local) << "the catalogue wins over the type text";
    const AliasModel other(
        { .orrinAliasId = 6, .name = QStringLiteral("Rain"), .assetTypeAsString = "Global" });
    EXPECT_EQ(other.getAssetType(), AssetVariantType::global) << "an id the catalogue lacks falls back";
    // This alias has neither a back-end id nor a type text, so its type is unknown. The argument
    // false keeps that from being reported; the last call of this test leaves it out and gets a
    // report.
    const AliasModel privateAlias({ .aliasIsPrivate = true, .name = QStringLiteral("Mine") });
    EXPECT_EQ(privateAlias.getAssetType(false), AssetVariantType::unknown);
    EXPECT_EQ(asked, (std::vector<qint64> { 5, 6 })) << "an alias without back-end id is not looked up";
    EXPECT_TRUE(reported.texts().isEmpty());

    AliasAssetTypeLookup::clear();
    // With the lookup cleared and no type text, both sources fail. The report names the alias by
    // its code, variant id and name.
    EXPECT_EQ(forest().getAssetType(), AssetVariantType::unknown);
    EXPECT_EQ(reported.texts(),
        QStringList {
            QStringLiteral("Cannot determine asset type. 'APC:LOC-forest, 'AVId:9, Name:\"Forest\",") });
}

TEST_F(AliasModelTest, CopyWithDerivesAgainAndKeepsTheTypeTextWhenNoneIsGiven)
{
    // The type text is matched without regard to case but kept as it was given: "location" gives
    // the local kind and stays in lower case.
    const AliasModel typed = forest().copyWith(QStringLiteral("location"));
    EXPECT_EQ(typed.assetType(), AssetVariantType::local);
    const AliasModel kept = typed.copyWith();
    EXPECT_EQ(kept.assetTypeAsString(), QStringLiteral("location"));
    EXPECT_EQ(kept.aliasProductionCode(), QStringLiteral("LOC-forest"));
    EXPECT_EQ(kept.orrinAliasId(), 5);
    // "local" is the name of the enum value and not a type text, so it does not parse. The new
    // text replaces the old one and the type is derived again, which leaves it empty.
    const AliasModel unparsable = typed.copyWith(QStringLiteral("local"));
    EXPECT_FALSE(unparsable.assetType().has_value());
}

TEST_F(AliasModelTest, TextFormsOfModelAndAlias)
{
    const AliasModel model = forest({ "aliasProductionCode=LOC-forest", "mood=dark" });
    // There is no type text, so the type prints as unknown. The same state is reported by
    // getAssetType() when called without argument.
    EXPECT_EQ(model.toString(),
        QStringLiteral("{ APC:\"LOC-forest\", OrrinAliasId:5, AVId:9, Name:\"Forest\", PC:\"AV-forest\", "
                       "aliasIsPrivate:false, assetVariantIsPrivate:false, "
                       "tags:[aliasProductionCode(R)=LOC-forest, mood(U)=dark], assetTypeAsString:null "
                       "assetType:AssetVariantType.unknown }"));
    const AliasModel privateModel(
        { .aliasIsPrivate = true, .name = "N", .tags = {}, .assetTypeAsString = QStringLiteral("Universe") });
    // A missing code prints as empty quotes and a missing id as null.
    EXPECT_EQ(privateModel.toString(),
        QStringLiteral("{ APC:\"\", OrrinAliasId:null, AVId:null, Name:\"N\", PC:\"\", aliasIsPrivate:true, "
                       "assetVariantIsPrivate:false, tags:[, assetTypeAsString:Universe "
                       "assetType:AssetVariantType.universe }"));
    EXPECT_TRUE(reported.texts().isEmpty()) << "the text form never reports";

    const auto variant = std::make_shared<const Universe>(Universe(
        { .id = UuidValue(QStringLiteral("u-1")), .orrinAssetVariantId = 9, .orrinAssetVariantHash = "h9" }));
    // The variant part prints its missing production code as null, unlike the model part, which
    // prints an empty text.
    EXPECT_EQ(Alias(privateModel, variant).toString(),
        QStringLiteral("Alias:") + privateModel.toString()
            + QStringLiteral(",\n     AV:{ AVId:9, PC:null, hash: h9, uuid: u-1 }"));
    EXPECT_EQ(Alias(privateModel).toString(),
        QStringLiteral("Alias:") + privateModel.toString() + QStringLiteral(",\n     AV:null"));
}

TEST_F(AliasModelTest, AliasUniverseHashAndCopy)
{
    const Alias bare(forest({ "aliasProductionCode=LOC-forest" }));
    EXPECT_FALSE(bare.universe().tag().has_value());
    EXPECT_FALSE(bare.assetVariantHash().has_value());
    EXPECT_TRUE(reported.texts().isEmpty()) << "a missing universe tag is not reported here";

    const auto variant = std::make_shared<const Universe>(Universe({ .orrinAssetVariantHash = "h1" }));
    // copyWith() on an alias replaces the variant and keeps the model. The type text is not
    // adapted: it stays "Location" although the new variant is a universe.
    const Alias linked = Alias(forest().copyWith(QStringLiteral("Location"))).copyWith(variant);
    EXPECT_EQ(linked.universe().tag(), QStringLiteral("Orrin"));
    EXPECT_EQ(linked.assetVariantHash(), QStringLiteral("h1"));
    // Compares pointers: the alias shares the given variant and does not clone it.
    EXPECT_EQ(linked.assetVariant(), variant);
    EXPECT_EQ(linked.aliasModel().assetTypeAsString(), QStringLiteral("Location"));
}

// Compared as text because the order of the keys matters. A comment that was not given is written
// as null and its key is kept.
TEST(LocalInstallAliasModel, JsonHasTheFourKeysInOrder)
{
    EXPECT_EQ(jsonText(LocalInstallAliasModel("AV", "Name", { "universe=Orrin" }).toJson()),
        QStringLiteral(R"({"assetVariantProductionCode":"AV","name":"Name","tags":["universe=Orrin"],)"
                       R"("comment":null})"));
    EXPECT_EQ(jsonText(LocalInstallAliasModel("AV", "Name", {}, QStringLiteral("c")).toJson()),
        QStringLiteral(R"({"assetVariantProductionCode":"AV","name":"Name","tags":[],"comment":"c"})"));
}
