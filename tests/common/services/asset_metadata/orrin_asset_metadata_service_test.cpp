/*
 * Checks what the metadata service makes of a served catalogue: the query for lookups, the
 * statistics and the log lines. A test serves a catalogue, waits for updateData and then asks the
 * service. The small catalogue and its expected statistics belong together, so a change in one
 * needs the matching change in the other. An update takes effect as a whole or not at all, and a
 * query fetched earlier goes on answering from its own data. ReportedErrors has to exist before
 * the update whose messages a test wants to see.
 */
#include "catalogue_fixture.h"

#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/exception_handling/exceptions/network_exceptions.h"
#include "common/services/asset_metadata/orrin_asset_query.h"
#include "support/raised.h"
#include "support/reported_errors.h"

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// An empty code or universe leaves its tag out altogether rather than adding one with an empty
// value.
QStringList tags(const QString& code, const QString& universe, QStringList more = {})
{
    QStringList result;
    if (!code.isEmpty()) {
        result << QStringLiteral("aliasProductionCode=") + code;
    }
    if (!universe.isEmpty()) {
        result << QStringLiteral("universe=") + universe;
    }
    return result + more;
}

// A small catalogue with one of each case the analysis tells apart.
Catalogue smallCatalogue()
{
    Catalogue catalogue;
    // Aliases 11 and 12 share the code LOC_A but have variants of their own, 111 and 112, so a
    // lookup by code has a tie to settle. Where no kind is given it is Location, which counts as
    // local.
    catalogue.add({ 11, tags("LOC_A", "Sea", { "mood=dark" }) })
        .add({ 12, tags("LOC_A", "Sea") })
        // Music without alias production code: disabled.
        .add({ 13, tags({}, "Land"), "Music" })
        .add({ 14, tags("SND_X", "Sea"), "Sound", {}, QStringLiteral("DELETE") })
        // Meta kinds of no group, and no universe tag.
        .add({ 15, tags("META_1", {}), "Metadata" })
        .add({ 16, tags("PRE_1", "Sea"), "Preset" })
        .add({ 17, tags("MAP_1", "Sea", { "srmapPriority=5" }), "SRMap" })
        .add({ 18, tags({}, "Sky"), "Global" });
    return catalogue;
}

// The counts follow from smallCatalogue. Disabled are 13, for its missing code, and 14, named
// DELETE, so Music and Sound show 0. With 11 and 12 under Locals, 18 under Global, 16 under Preset
// and 17 under Meta that makes 7 of the 8 aliases; 15 is in no group. The empty universe comes
// from 15, which has no such tag, and Land counts although 13 is disabled.
const QStringList kSmallStatistics = {
    "Orrin asset metadata",
    "  Locals",
    "    - Aliases  : 2",
    "    - Variants : 2",
    "  Music",
    "    - Aliases  : 0",
    "    - Variants : 0",
    "  Global",
    "    - Aliases  : 1",
    "    - Variants : 1",
    "  Sound",
    "    - Aliases  : 0",
    "    - Variants : 0",
    "  Skin",
    "    - Aliases  : 0",
    "    - Variants : 0",
    "  Preset",
    "    - Aliases  : 1",
    "    - Variants : 1",
    "  Meta",
    "    - Aliases  : 1",
    "    - Variants : 1",
    "  Disabled/Inactive",
    "    - Aliases  : 2",
    "  Alias tags:",
    "    Known to SR:",
    "      - aliasProductionCode",
    "      - srmapPriority",
    "      - universe",
    "    Unknown to SR:",
    "      - mood",
    "  Universes:",
    "    at Presets:",
    "      - Sea",
    "    at non-presets:",
    "      - ",
    "      - Land",
    "      - Sea",
    "      - Sky",
    "  Summary :",
    "    - Assets                   : 8",
    "    - Asset variants           : 8",
    "    - Aliases                  : 8",
    "    - Tags (known)             : 3",
    "    - Tags (unknown)           : 1",
    "    - Universes (presets)      : 1",
    "    - Universes (non-presets)  : 4",
};

using OrrinAssetMetadataServiceTest = CatalogueTest;

} // namespace

// Asking for the query too early is a severe error, but the statistics can already be read and
// show zeros; index 2 is the alias count of Locals.
TEST_F(OrrinAssetMetadataServiceTest, BeforeTheFirstUpdateThereIsNoQuery)
{
    EXPECT_FALSE(metadata->hasQuery());
    const auto failure = raisedAs<SRSevereErrorException>([&] { metadata->query(); });
    ASSERT_TRUE(failure.has_value());
    EXPECT_TRUE(failure->isSevere());
    EXPECT_EQ(failure->message(), QStringLiteral("IOrrinAssetQuery not initialized"));
    EXPECT_EQ(metadata->getStatistics().at(2), QStringLiteral("    - Aliases  : 0"));
}

TEST_F(OrrinAssetMetadataServiceTest, TheStatisticsOfASmallCatalogueLineByLine)
{
    ReportedErrors errors;
    serve(smallCatalogue());
    waitForTask(metadata->updateData());

    EXPECT_EQ(metadata->getStatistics(), kSmallStatistics);
    QStringList logged;
    // Cuts each message just after the first "] ", so the indentation of the line itself stays and
    // is compared too.
    for (const QString& line : errors.capture.messagesContaining(QStringLiteral("[OrrinAssetMetadata] "))) {
        logged << line.mid(line.indexOf(QStringLiteral("] ")) + 2);
    }
    EXPECT_EQ(logged, kSmallStatistics);

    // The music alias without code: one warning listing it, one error report naming it.
    const QStringList warnings = errors.capture.messagesContaining(
        QStringLiteral("Following music assets have no alias production code:"));
    ASSERT_EQ(warnings.size(), 2);
    EXPECT_TRUE(warnings.at(0).contains(QStringLiteral("{ AliasId:13, AVId:113, Name:\"Alias 13\"")))
        << warnings.at(0).toStdString();
    EXPECT_TRUE(warnings.at(0).contains(QStringLiteral("assetType:music }")));
    EXPECT_TRUE(warnings.at(1).contains(QStringLiteral("no alias production code:\nAlias 13\n")))
        << warnings.at(1).toStdString();
    EXPECT_EQ(errors.texts().size(), 1);
}

TEST_F(OrrinAssetMetadataServiceTest, LookupsByCodeIdAndKind)
{
    ReportedErrors errors;
    serve(smallCatalogue());
    waitForTask(metadata->updateData());
    const std::shared_ptr<const OrrinAssetQuery> query = metadata->query();

    // The lower alias id wins a shared code; the aliases without code share the empty one, and
    // the disabled music alias 13 is the lowest of them.
    EXPECT_EQ(query->getAssetVariantFromAliasPC(QStringLiteral("LOC_A"))->id(), 111);
    EXPECT_EQ(query->getAssetVariantFromAliasPC(QString())->id(), 113);
    EXPECT_EQ(query->getAssetVariantFromAliasPC(QStringLiteral("NONE")), nullptr);
    EXPECT_TRUE(query->aliasesById().at(13)->isInactive());
    EXPECT_TRUE(query->aliasesById().at(14)->isInactive());

    EXPECT_EQ(query->getAssetTypeByAliasId(16), AssetVariantType::preset);
    EXPECT_EQ(query->getAssetTypeByAliasId(15), AssetVariantType::meta);
    EXPECT_EQ(query->getAssetTypeByAliasId(99), AssetVariantType::unknown);
    // The meta alias is in no group, but known by id.
    EXPECT_EQ(metadata->analysis().groups().at(6).aliases.count(15), 0u);

    // Alias models ask the catalogue for their kind.
    EXPECT_EQ(AliasModel({ .orrinAliasId = 17 }).getAssetType(false), AssetVariantType::srmap);
    EXPECT_EQ(AliasModel({ .orrinAliasId = 99 }).getAssetType(false), AssetVariantType::unknown);

    // Links both ways; comment and privacy are not carried over; the host is production's.
    const auto variant = query->assetVariantsById().at(111);
    ASSERT_EQ(variant->linkedAliases().size(), 1);
    // Compares pointers: the variant must hold the very alias object that the id map holds, not an
    // equal copy.
    EXPECT_EQ(variant->linkedAliases().at(0).second, query->aliasesById().at(11));
    EXPECT_EQ(variant->asset()->assetVariants().at(0), variant);
    EXPECT_EQ(variant->contentHost(), QStringLiteral("content.production.test"));
    EXPECT_EQ(query->aliasesById().at(11)->assetVariant(), variant);
}

// The list of received aliases keeps the comment; the alias in the query has none, and its text
// form shows none either.
TEST_F(OrrinAssetMetadataServiceTest, TheCommentAndPrivacyOfTheReceivedModelAreDropped)
{
    Catalogue catalogue;
    catalogue.add({ .id = 21, .tags = tags("LOC_C", "Sea"), .comment = QStringLiteral("note") });
    serve(catalogue);
    waitForTask(metadata->updateData());
    const auto alias = metadata->query()->aliasesById().at(21);
    EXPECT_EQ(metadata->receivedAliases().at(0).comment(), QStringLiteral("note"));
    EXPECT_FALSE(alias->comment().has_value());
    EXPECT_FALSE(alias->aliasIsPrivate());
    EXPECT_EQ(alias->toString(),
        QStringLiteral("{ AliasId:21, AVId:121, Name:\"Alias 21\", PC:\"AV121\", "
                       "tags:[aliasProductionCode(R)=LOC_C, universe(R)=Sea], assetType:local }"));
}

TEST_F(OrrinAssetMetadataServiceTest, AFailedUpdateLeavesThePreviousQueryAnswering)
{
    ReportedErrors errors;
    serve(smallCatalogue());
    waitForTask(metadata->updateData());
    const std::shared_ptr<const OrrinAssetQuery> first = metadata->query();

    // An alias whose variant the catalogue lacks breaks the linking.
    Catalogue broken = smallCatalogue();
    CatalogueAlias loose { 19, tags("LOC_Z", "Sea") };
    // Pushed into aliases directly, since add would also create variant 119 and the catalogue
    // would be consistent.
    broken.aliases.push_back(loose.json());
    serve(broken);
    const auto linkFailure = raisedAs<SRException>([&] { waitForTask(metadata->updateData()); });
    ASSERT_TRUE(linkFailure.has_value());
    EXPECT_TRUE(linkFailure->message().contains(QStringLiteral("AliasId:19")))
        << linkFailure->toString().toStdString();
    EXPECT_EQ(metadata->query(), first);
    EXPECT_EQ(first->aliasesById().count(19), 0u);
    EXPECT_EQ(first->getAssetTypeByAliasId(16), AssetVariantType::preset);
    EXPECT_EQ(first->getAssetVariantFromAliasPC(QStringLiteral("LOC_A"))->id(), 111);
    EXPECT_EQ(metadata->getStatistics(), kSmallStatistics);
    // The static lookup behind AliasModel must survive the failure too, not just the query object.
    EXPECT_EQ(AliasModel({ .orrinAliasId = 16 }).getAssetType(false), AssetVariantType::preset);

    // So does a failed fetch.
    serve(smallCatalogue());
    // Set after serve, which writes the same route and would otherwise undo the failure.
    backend.setRouteJson(QStringLiteral("/api/v1/assets"), R"({"status":"x","message":"y"})", 500);
    EXPECT_TRUE(raisedAs<SRNetworkException>([&] { waitForTask(metadata->updateData()); }).has_value());
    EXPECT_TRUE(metadata->hasQuery());
    EXPECT_EQ(metadata->query(), first);

    // A later success moves on, while a query held from before still answers as before.
    Catalogue next;
    // Reuses the code LOC_A with another kind and variant, so the two queries give different
    // answers: variant 111 and local from the old one, 131 and sound from the new.
    next.add({ 31, tags("LOC_A", "Sea"), "Sound" });
    serve(next);
    waitForTask(metadata->updateData());
    EXPECT_NE(metadata->query(), first);
    EXPECT_EQ(metadata->query()->getAssetVariantFromAliasPC(QStringLiteral("LOC_A"))->id(), 131);
    EXPECT_EQ(first->getAssetVariantFromAliasPC(QStringLiteral("LOC_A"))->asset()->assetType(),
        AssetVariantType::local);
    EXPECT_EQ(AliasModel({ .orrinAliasId = 31 }).getAssetType(false), AssetVariantType::sound);
}

// Shows two outcomes of a bad record: an alias without an id is left out and the update succeeds,
// whereas an asset with an unknown variant makes the whole update fail.
TEST_F(OrrinAssetMetadataServiceTest, BadRecordsAreReportedAndSkipped)
{
    ReportedErrors errors;
    Catalogue catalogue = smallCatalogue();
    catalogue.add({ .id = 41, .tags = tags("LOC_NOID", "Sea"), .withId = false });
    serve(catalogue);
    waitForTask(metadata->updateData());
    EXPECT_EQ(
        errors.capture.messagesContaining(QStringLiteral("Processing Orrin Alias failed: { APC:\"LOC_NOID\""))
            .size(),
        1);
    // Nine aliases were served, and only the one without an id is missing.
    EXPECT_EQ(metadata->query()->aliasesById().size(), 8u);

    // An asset naming an unknown variant is skipped, the count check reports it, and its own
    // variant is then left without asset, which fails the update.
    Catalogue unknownVariant = smallCatalogue();
    // Asset 1111 now lists 111 and 999. The whole asset is dropped because of 999, which leaves 7
    // of 8 assets and variant 111 with none.
    unknownVariant.assets[0]["assetVariantIds"].push_back(999);
    serve(unknownVariant);
    EXPECT_TRUE(raisedAs<SRException>([&] { waitForTask(metadata->updateData()); }).has_value());
    EXPECT_EQ(errors.capture.messagesContaining(QStringLiteral("Processing Orrin Asset failed: ")).size(), 1);
    EXPECT_EQ(
        errors.capture
            .messagesContaining(QStringLiteral("Assertion failed. Message: Processed Orrin assets: 7 of 8"))
            .size(),
        1);
}
