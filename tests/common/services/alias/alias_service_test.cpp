/*
 * Runs the alias service against a database and a content folder and checks what deletion, install
 * bookkeeping and import linking leave behind. The fixture stores aliases with their variants and
 * places files where a variant's folder would be; the tests then call the service and look at
 * stored records, files and captured log lines. Tasks are waited for one by one, so each check
 * sees the finished result of the call before it. The log capture lasts for a whole test, so a
 * test that loops over cases sees the lines of earlier passes too.
 */
#include "common/exception_handling/exceptions/content_exceptions.h"
#include "common/exception_handling/exceptions/file_exceptions.h"
#include "common/models/alias/installed_content_fixture.h"
#include "common/models/local_asset/local_asset_schema.h"
#include "common/models/sound_asset/sound_asset_schema.h"
#include "common/models/global_asset/global_asset_schema.h"
#include "common/utils/private_assets.h"
#include "support/alias_service_parts.h"
#include "support/raised.h"
#include "support/reported_errors.h"

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

using V = InstalledVariants;

const QString kForest = QStringLiteral("0a000000-0000-4000-8000-000000000001");
const QString kPrivateForest = QStringLiteral("0a000000-0000-4000-8000-000000000002-p");
const QString kRain = QStringLiteral("0b000000-0000-4000-8000-000000000001");
const QString kWind = QStringLiteral("0c000000-0000-4000-8000-000000000001");

// The name is the code with "Name " before it, so P-NOVARIANT becomes "Name P-NOVARIANT"; the
// expected log lines for private deletions are spelled from that.
AliasModel privateAliasModel(const QString& code)
{
    return AliasModel({ .aliasIsPrivate = true,
        .assetVariantIsPrivate = true,
        .name = QStringLiteral("Name ") + code,
        .tags = { QStringLiteral("aliasProductionCode=") + code } });
}

class AliasServiceTest : public InstalledContentDbTest {
protected:
    // The alias with its variant, and a file in the variant's folder.
    template <typename Asset> void installWithFolder(const QString& code, const Asset& variant)
    {
        // The second argument of assetDirectory is true when the variant has no back-end id, which
        // puts the folder under private/: kForest with id 5 gives kForest itself, kPrivateForest
        // without one gives private/ plus that id.
        install(code, variant);
        const QString id = variant.id()->uuid();
        parts.place(PrivateAssets::assetDirectory(id, !variant.orrinAssetVariantId())
            + QStringLiteral("/a.kesamodel"));
    }
    // With no variant argument the alias is stored unlinked. No file is placed, so a test that
    // needs the variant's folder has to add it through parts.
    void installPrivate(const QString& code, std::shared_ptr<const AssetVariant> variant = nullptr)
    {
        waitForTask(aliases->create(Alias(privateAliasModel(code), std::move(variant))));
    }
    bool stored(const QString& code) { return waitForTask(aliases->read(code)).has_value(); }
    template <typename Schema> bool record(const QString& id) { return db->find<Schema>(id).has_value(); }
    // Call it only for a stored alias, as the read result is dereferenced directly. An alias
    // without a hash gives "none", which differs from both values the tests expect, "hash" and
    // "dirty".
    QString hashOf(const QString& code)
    {
        return waitForTask(aliases->read(code))->assetVariantHash().value_or("none");
    }

    ReportedErrors reported;
    // Has to be declared before service, which is a reference into it; members are initialised in
    // declaration order.
    AliasServiceParts parts;
    AliasService& service = *parts.service;
};

// Deletes the two aliases of one variant in turn. The folder and the record must survive the first
// deletion, since the second alias still uses them, and go with the second.
TEST_F(AliasServiceTest, AVariantTwoAliasesShareGoesOnlyWithTheSecond)
{
    // A public variant is shared by back-end id, a private one by asset id.
    struct Row {
        QString id;
        std::optional<qint64> backendId;
        QString folder;
        // The variant id as the log prints it, "null" when there is none. It also ends the alias
        // codes, so the rows use FIRST-5 and FIRST-null and their log lines can't be confused.
        QString avId;
    };
    for (const Row& row : { Row { kForest, 5, kForest, QStringLiteral("5") },
             Row { kPrivateForest, std::nullopt, QStringLiteral("private/") + kPrivateForest,
                 QStringLiteral("null") } }) {
        SCOPED_TRACE(row.id.toStdString());
        const QString first = QStringLiteral("FIRST-") + row.avId;
        const QString second = QStringLiteral("SECOND-") + row.avId;
        installWithFolder(first, V::local(row.id, row.backendId, QStringLiteral("PC-FOREST")));
        install(second, V::local(row.id, row.backendId, QStringLiteral("PC-FOREST")));

        EXPECT_TRUE(waitForTask(service.deleteAlias(first)));
        EXPECT_FALSE(stored(first));
        EXPECT_TRUE(stored(second));
        EXPECT_TRUE(parts.exists(row.folder + QStringLiteral("/a.kesamodel")));
        EXPECT_TRUE(record<LocalAssetSchema>(row.id));

        EXPECT_TRUE(waitForTask(service.deleteAlias(second)));
        EXPECT_FALSE(stored(second));
        EXPECT_FALSE(parts.exists(row.folder));
        EXPECT_FALSE(record<LocalAssetSchema>(row.id));
        // The capture isn't reset between rows. The row with a back-end id runs first and sees its
        // own 2 lines; the private row sees those plus its own 2, hence 4.
        EXPECT_EQ(reported.capture.messagesContaining(QStringLiteral("Deleting:Alias:")).size(),
            row.backendId ? 2 : 4);
        EXPECT_EQ(reported.capture.messagesContaining(QStringLiteral("Deleting asset variant: APC:") + first),
            QStringList {});
        EXPECT_EQ(
            reported.capture.messagesContaining(QStringLiteral("Deleting asset variant: APC:") + second),
            QStringList { QStringLiteral("[AliasService] Deleting asset variant: APC:") + second
                + QStringLiteral(", AVId:") + row.avId + QStringLiteral(", Name: Name ") + second
                + QStringLiteral(", Type: local") });
    }
    EXPECT_TRUE(QFileInfo::exists(parts.contentPath()));
}

// A code that isn't stored counts as success, so the call returns true and logs no deletion. LOC
// is installed to show that nothing else is deleted in its place.
TEST_F(AliasServiceTest, AnUnknownCodeIsDeletedWithoutChangingAnything)
{
    installWithFolder(QStringLiteral("LOC"), V::local(kForest, 5));

    EXPECT_TRUE(waitForTask(service.deleteAlias(QStringLiteral("NOPE"))));
    EXPECT_TRUE(stored(QStringLiteral("LOC")));
    EXPECT_TRUE(record<LocalAssetSchema>(kForest));
    EXPECT_TRUE(parts.exists(kForest + QStringLiteral("/a.kesamodel")));
    EXPECT_TRUE(reported.capture.messagesContaining(QStringLiteral("Deleting")).isEmpty());
}

// Of the three variants only LOC's loses its last alias: SND-B still uses the sound of SND-A, and
// GLB isn't in the list. The unknown NOPE is passed over without failing the batch.
TEST_F(AliasServiceTest, BulkDeletionRemovesWhatOnlyTheDeletedAliasesUsed)
{
    installWithFolder(QStringLiteral("LOC"), V::local(kForest, 1));
    installWithFolder(QStringLiteral("SND-A"), V::sound(kRain, 2));
    install(QStringLiteral("SND-B"), V::sound(kRain, 2));
    installWithFolder(QStringLiteral("GLB"), V::global(kWind, 3));

    waitForTask(service.bulkDeleteAliases(
        { QStringLiteral("LOC"), QStringLiteral("SND-A"), QStringLiteral("NOPE") }));

    EXPECT_FALSE(stored(QStringLiteral("LOC")));
    EXPECT_FALSE(stored(QStringLiteral("SND-A")));
    EXPECT_TRUE(stored(QStringLiteral("SND-B")));
    EXPECT_TRUE(stored(QStringLiteral("GLB")));
    EXPECT_FALSE(parts.exists(kForest));
    EXPECT_FALSE(record<LocalAssetSchema>(kForest));
    EXPECT_TRUE(parts.exists(kRain + QStringLiteral("/a.kesamodel")));
    EXPECT_TRUE(record<SoundAssetSchema>(kRain));
    EXPECT_TRUE(parts.exists(kWind + QStringLiteral("/a.kesamodel")));
    EXPECT_TRUE(record<GlobalAssetSchema>(kWind));
    EXPECT_EQ(reported.capture.messagesContaining(QStringLiteral("Deleting asset variant:")).size(), 1);
}

// The two passes differ only in whether a private map exists. Deleting one must turn the hash of
// MAP-1 to "dirty" and leave MAP-2 alone; without it neither hash changes. Both passes share one
// database and one capture.
TEST_F(AliasServiceTest, DeletingAllPrivateAliasesMarksAPublicMapOnlyWhenAPrivateMapWentToo)
{
    for (const bool withPrivateMap : { false, true }) {
        SCOPED_TRACE(withPrivateMap);
        const auto count
            = [this](const QString& part) { return reported.capture.messagesContaining(part).size(); };
        // Taken before this pass deletes anything, so that the check at the end can ask for
        // growth: the second pass starts at 1 and must end at 2.
        const qsizetype privateLines
            = count(QStringLiteral("Deleting private alias: Name P-NOVARIANT (P-NOVARIANT)"));
        const qsizetype marks = count(QStringLiteral("Marked public srmap dirty"));
        // Public content, of which only the first map (by code) is marked.
        install(QStringLiteral("MAP-1"), V::map(11, QStringLiteral("PUBMAP1")));
        install(QStringLiteral("MAP-2"), V::map(12, QStringLiteral("PUBMAP2")));
        installWithFolder(QStringLiteral("PUB-LOC"), V::local(kForest, 5));
        // Private content: linked, unlinked and, in one case, a map with its stored CSV.
        const QString privateFolder = QStringLiteral("private/") + kPrivateForest;
        installPrivate(QStringLiteral("P-LOC"),
            std::make_shared<const LocalAsset>(
                V::local(kPrivateForest, std::nullopt, QStringLiteral("PC-P"))));
        parts.place(privateFolder + QStringLiteral("/a.kesamodel"));
        installPrivate(QStringLiteral("P-NOVARIANT"));
        if (withPrivateMap) {
            // The folder of a map without a back-end id is named by its production code, here
            // private/PRIVMAP, and not by an asset id.
            installPrivate(QStringLiteral("P-MAP"),
                std::make_shared<const LocSitMusicMapAsset>(V::map(std::nullopt, QStringLiteral("PRIVMAP"))));
            parts.place(QStringLiteral("private/PRIVMAP/map.csv"));
        }

        waitForTask(service.deleteAllPrivateAliases());

        // P-MAP isn't installed in the first pass, so its check and that of its folder say
        // something only in the second.
        for (const QString code : { "P-LOC", "P-NOVARIANT", "P-MAP" }) {
            EXPECT_FALSE(stored(code)) << code.toStdString();
        }
        EXPECT_FALSE(parts.exists(privateFolder));
        EXPECT_FALSE(record<LocalAssetSchema>(kPrivateForest));
        EXPECT_FALSE(parts.exists(QStringLiteral("private/PRIVMAP")));
        EXPECT_TRUE(stored(QStringLiteral("PUB-LOC")));
        EXPECT_TRUE(parts.exists(kForest + QStringLiteral("/a.kesamodel")));
        EXPECT_EQ(hashOf(QStringLiteral("MAP-1")), withPrivateMap ? "dirty" : "hash");
        EXPECT_EQ(hashOf(QStringLiteral("MAP-2")), "hash");
        EXPECT_EQ(count(QStringLiteral("Deleting private alias: Name P-NOVARIANT (P-NOVARIANT)")),
            privateLines + 1);
        // Compared with a plain number and not with growth, as only the second pass can produce
        // this line.
        EXPECT_EQ(count(QStringLiteral("Deleting private srmap files: Standard (PC:PRIVMAP)")),
            withPrivateMap ? 1 : 0);
        EXPECT_EQ(count(QStringLiteral("Marked public srmap dirty")), marks + (withPrivateMap ? 1 : 0));
    }
}

// Covers the records an install keeps as it goes: which variant a file hash belongs to, and the
// models of the owned aliases it downloaded. Clearing the models must leave the hash records in
// place.
TEST_F(AliasServiceTest, TheInstallRunsBookkeeping)
{
    waitForTask(service.saveDownloadedAssetVariantFileHashAndId(QStringLiteral("h1"), 1));
    waitForTask(service.saveDownloadedAssetVariantFileHashAndId(QStringLiteral("h2"), 2));
    // The same hash with another id replaces the first entry, so h1 answers 3 and no longer 1,
    // while h2 is untouched.
    waitForTask(service.saveDownloadedAssetVariantFileHashAndId(QStringLiteral("h1"), 3));
    EXPECT_EQ(waitForTask(service.getDownloadedAssetVariantFileHashAndId(QStringLiteral("h1"))),
        (AVFileHashAndId { QStringLiteral("h1"), 3 }));
    EXPECT_EQ(waitForTask(service.getDownloadedAssetVariantFileHashAndId(QStringLiteral("h2"))),
        (AVFileHashAndId { QStringLiteral("h2"), 2 }));
    // Looked up again, as the package of a retried install is: the lookup keeps the record whole.
    EXPECT_EQ(waitForTask(service.getDownloadedAssetVariantFileHashAndId(QStringLiteral("h1"))),
        (AVFileHashAndId { QStringLiteral("h1"), 3 }));
    EXPECT_FALSE(
        waitForTask(service.getDownloadedAssetVariantFileHashAndId(QStringLiteral("h3"))).has_value());

    // The tags are taken by value because the code tag is added to them.
    const auto model = [](qint64 aliasId, qint64 variantId, QStringList tags) {
        tags << QStringLiteral("aliasProductionCode=A-%1").arg(aliasId);
        return AliasModel({ .orrinAliasId = aliasId, .tags = tags, .orrinAssetVariantId = variantId });
    };
    waitForTask(service.saveDownloadedOwnedAliasModels({ model(100, 7, { QStringLiteral("srmapPriority=4") }),
        model(101, 7, { QStringLiteral("srmapPriority=9") }) }));
    // A second save adds to the models already held: variant 7 still answers after it.
    waitForTask(service.saveDownloadedOwnedAliasModels({ model(102, 8, {}) }));
    EXPECT_EQ(waitForTask(service.getDownloadedOwnedAliasModel(7))->orrinAliasId(), 100);
    EXPECT_EQ(waitForTask(service.getDownloadedAliasModelByAliasId(101))->orrinAssetVariantId(), 7);
    EXPECT_FALSE(waitForTask(service.getDownloadedAliasModelByAliasId(999)).has_value());

    // The priority comes from the model that also answers for variant 7, alias 100, so it is 4 and
    // not the 9 of alias 101.
    EXPECT_EQ(waitForTask(service.getSRMapPriority(7)), 4);
    EXPECT_TRUE(reported.texts().isEmpty());
    // Alias 102 has no priority tag. That gives the fallback -99 and one error report but doesn't
    // fail the call, whereas variant 9, which has no downloaded model, raises.
    EXPECT_EQ(waitForTask(service.getSRMapPriority(8)), -99);
    EXPECT_EQ(reported.texts().size(), 1);
    EXPECT_EQ(raisedText([this] { waitForTask(service.getSRMapPriority(9)); }), "AVId '9' not found");

    waitForTask(service.clearDownloadedOwnedAliasModels());
    EXPECT_FALSE(waitForTask(service.getDownloadedOwnedAliasModel(7)).has_value());
    // The registry outlives the run.
    EXPECT_TRUE(
        waitForTask(service.getDownloadedAssetVariantFileHashAndId(QStringLiteral("h1"))).has_value());
}

// Linking tries the variant id first, then the production code, and stops at the first model that
// matches neither. What was linked before that point stays stored.
TEST_F(AliasServiceTest, ImportedModelsAreLinkedByIdElseByCodeUntilOneHasNoVariant)
{
    waitForTask(parts.locals->create(kForest, V::local(kForest, 5, QStringLiteral("PC-FOREST"))));
    waitForTask(parts.sounds->create(kRain, V::sound(kRain, 6, QStringLiteral("PC-RAIN"))));
    waitForTask(parts.globals->create(kWind, V::global(kWind, 7, QStringLiteral("PC-WIND"))));
    waitForTask(service.saveImportedOwnedAliasModels({ aliasModel(QStringLiteral("BY-ID"), 5),
        aliasModel(QStringLiteral("BY-CODE"), std::nullopt, QStringLiteral("PC-RAIN")),
        // An id that nothing installed has falls back to the code.
        aliasModel(QStringLiteral("UNKNOWN-ID"), 99, QStringLiteral("PC-WIND")) }));
    // This batch joins the first. NO-VARIANT has neither an id nor a known code and raises; AFTER
    // could be linked by id 5, so its absence shows that the run ended before it.
    waitForTask(service.saveImportedOwnedAliasModels(
        { aliasModel(QStringLiteral("NO-VARIANT"), std::nullopt, QStringLiteral("PC-NONE")),
            aliasModel(QStringLiteral("AFTER"), 5) }));

    EXPECT_TRUE(raisedAs<NoAssetVariantByProductionCodeException>(
        [this] { waitForTask(service.linkAndLoadAllImportedAliasModels()); }));

    const auto variantOf = [this](const QString& code) {
        const std::optional<Alias> alias = waitForTask(aliases->read(code));
        return alias && alias->assetVariant() ? alias->assetVariant()->id()->uuid() : QStringLiteral("none");
    };
    EXPECT_EQ(variantOf(QStringLiteral("BY-ID")), kForest);
    EXPECT_EQ(variantOf(QStringLiteral("BY-CODE")), kRain);
    EXPECT_EQ(variantOf(QStringLiteral("UNKNOWN-ID")), kWind);
    EXPECT_FALSE(stored(QStringLiteral("NO-VARIANT")));
    EXPECT_FALSE(stored(QStringLiteral("AFTER")));

    // A downloaded package's alias is linked by id alone and stored.
    const Alias created = waitForTask(service.createAndAddAlias(aliasModel(QStringLiteral("CREATED"), 6)));
    EXPECT_EQ(created.assetVariant()->id()->uuid(), kRain);
    EXPECT_EQ(created.aliasModel().assetTypeAsString(), "Sound");
    EXPECT_EQ(variantOf(QStringLiteral("CREATED")), kRain);
}

// Map codes and asset ids become parts of a folder path. A value holding a slash or "..", or an
// empty code, must raise UnsafePathException before a folder is removed; the keep files show that
// nothing was.
TEST_F(AliasServiceTest, NamesFromPackagesThatReachIntoOtherFoldersFailTheDeletion)
{
    // Each would name a folder inside the content folder that is not the deleted one's.
    parts.place(QStringLiteral("x/keep"));
    parts.place(QStringLiteral("private/a/b/keep"));
    parts.place(QStringLiteral("other/sub/keep"));
    struct Row {
        QString code;
        std::shared_ptr<const AssetVariant> variant;
    };
    // Simply joined, the values would give private/../x, which is x, then private/a/b, then
    // private/ and, for the public local asset, other/sub. The maps have no back-end id, so their
    // paths start at private/.
    const QList<Row> rows { { QStringLiteral("MAP-UP"),
                                std::make_shared<const LocSitMusicMapAsset>(
                                    V::map(std::nullopt, QStringLiteral("../x"))) },
        { QStringLiteral("MAP-DOWN"),
            std::make_shared<const LocSitMusicMapAsset>(V::map(std::nullopt, QStringLiteral("a/b"))) },
        // Without a code the folder would be "private" itself.
        { QStringLiteral("MAP-EMPTY"),
            std::make_shared<const LocSitMusicMapAsset>(V::map(std::nullopt, QString())) },
        { QStringLiteral("LOC-DOWN"),
            std::make_shared<const LocalAsset>(V::local(QStringLiteral("other/sub"), 5)) } };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code.toStdString());
        waitForTask(aliases->create(Alias(aliasModel(row.code), row.variant)));

        const std::optional<UnsafePathException> refused
            = raisedAs<UnsafePathException>([&] { waitForTask(service.deleteAlias(row.code)); });

        ASSERT_TRUE(refused.has_value());
        // The record was deleted before the variant's turn came.
        EXPECT_FALSE(stored(row.code));
    }
    EXPECT_TRUE(parts.exists(QStringLiteral("x/keep")));
    EXPECT_TRUE(parts.exists(QStringLiteral("private/a/b/keep")));
    EXPECT_TRUE(parts.exists(QStringLiteral("other/sub/keep")));
    // Refused before any record of the variant was touched.
    EXPECT_TRUE(record<LocalAssetSchema>(QStringLiteral("other/sub")));
    // The path is refused before the variant's deletion is announced, so no such line may appear.
    EXPECT_TRUE(reported.capture.messagesContaining(QStringLiteral("Deleting asset variant")).isEmpty());
}

} // namespace
