/*
 * Runs SkinMetadataRepository against a real database and real picture files to fix which skins
 * loadSkins yields. A skin needs three things together: a stored asset record, a folder with a
 * background picture and an alias linking to the asset, so the tests call install and link before
 * they load. The later tests spoil one input, with an id that is really a path or with a closed
 * database, and check both the report and the list that still comes back.
 */
#include "common/data_providers/alias/db_alias_data_provider.h"
#include "common/data_providers/file_manager/asset_file_manager.h"
#include "common/data_providers/skin_asset/db_skin_asset_data_provider.h"
#include "common/exception_handling/exceptions/file_exceptions.h"
#include "common/persistence/db.h"
#include "common/repositories/published_values.h"
#include "common/repositories/skin/skin_metadata_repository.h"
#include "common/utils/task_utils.h"
#include "core/startup/db_startup.h"
#include "support/reported_errors.h"
#include "support/temp_db.h"
#include "utils/service_locator/service_locator.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// backendId decides where install puts the folder: with a number it lies directly below the
// content folder, with nullopt below private. The hash follows from the id, so different ids give
// different hashes.
SkinAsset skinAsset(const QString& id, std::optional<qint64> backendId)
{
    return SkinAsset(
        { UuidValue(id), backendId, QStringLiteral("hash-") + id, std::nullopt, QStringLiteral("Skin") },
        QStringLiteral("Night ") + id, 0.4,
        { SkinColors(QStringLiteral("112233"), QStringLiteral("445566")) });
}

// "<skin id>/<alias code>" of each skin, in list order.
QStringList skinsOf(const SkinList& skins)
{
    QStringList texts;
    for (const Skin& skin : skins) {
        texts << skin.id() + QLatin1Char('/') + skin.aliasProductionCode();
    }
    return texts;
}

// A real encrypted database with every current type and a content folder on disk.
class SkinMetadataRepositoryTest : public ::testing::Test {
protected:
    SkinMetadataRepositoryTest()
    {
        // Registered before the providers are made, because the asset provider is handed the Db
        // fetched back from the locator.
        ServiceLocator::instance().registerSingleton<Db>(
            std::shared_ptr<Db>(Db::open(temp.config(DbStartup::latestSchemaList()))));
        aliases = std::make_shared<DbAliasDataProvider>();
        assets = std::make_shared<DbSkinAssetDataProvider>(ServiceLocator::instance().get<Db>());
        repository = std::make_unique<SkinMetadataRepository>(
            aliases, assets, std::make_shared<AssetFileManager>(contentPath()));
    }
    ~SkinMetadataRepositoryTest() override { ServiceLocator::resetForTesting(); }

    // Inside the temporary folder, so that a skin folder can lie beside it.
    QString contentPath(const QString& relativePath = {}) const
    {
        return root.filePath(QStringLiteral("content"))
            + (relativePath.isEmpty() ? QString() : "/" + relativePath);
    }
    // The asset's record and its folder (below "private" for a private one) with these pictures.
    void install(const SkinAsset& asset, const QStringList& pictures)
    {
        waitForTask(assets->create(asset.id()->uuid(), asset));
        // The id is joined as it stands, so "../sk-outside" lands beside the content folder; the
        // test for bad ids relies on that.
        const QString folder = contentPath(
            (asset.orrinAssetVariantId() ? QString() : QStringLiteral("private/")) + asset.id()->uuid());
        // A failed ASSERT leaves only install; the calling test is marked as failed but runs on.
        ASSERT_TRUE(QDir().mkpath(folder));
        QImage picture(2, 2, QImage::Format_RGB32);
        picture.fill(Qt::darkBlue);
        for (const QString& name : pictures) {
            ASSERT_TRUE(picture.save(folder + QLatin1Char('/') + name, "PNG"));
        }
    }
    // The alias holds its own copy of the asset and uses the code both as name and as
    // aliasProductionCode tag, so linking one asset twice gives two separate aliases.
    void link(const QString& code, const SkinAsset& asset)
    {
        waitForTask(aliases->create(Alias(
            AliasModel({ .name = code,
                .tags = { QStringLiteral("aliasProductionCode=") + code, QStringLiteral("universe=Sea") } }),
            std::make_shared<const SkinAsset>(asset))));
    }

    // Members are destroyed in reverse order, so the repository and the providers go before the
    // folder and the database they work on.
    QTemporaryDir root;
    TempDb temp;
    ReportedErrors errors;
    std::shared_ptr<DbAliasDataProvider> aliases;
    std::shared_ptr<DbSkinAssetDataProvider> assets;
    std::unique_ptr<SkinMetadataRepository> repository;
};

} // namespace

TEST_F(SkinMetadataRepositoryTest, OneSkinPerLinkingAliasOfEachAssetWithABackground)
{
    // One case for each asset: shared has two aliases, fallback has only defaultBackground.png,
    // bare has neither picture, own has no backend id and lonely has no alias. bare and lonely
    // must yield nothing, so the list has 2 + 1 + 1 = 4 skins.
    const SkinAsset shared = skinAsset(QStringLiteral("sk-shared"), 5);
    const SkinAsset fallback = skinAsset(QStringLiteral("sk-fallback"), 6);
    const SkinAsset bare = skinAsset(QStringLiteral("sk-bare"), 7);
    const SkinAsset own = skinAsset(QStringLiteral("sk-own-p"), std::nullopt);
    const SkinAsset lonely = skinAsset(QStringLiteral("sk-lonely"), 8);
    install(shared, { QStringLiteral("background.png") });
    install(fallback, { QStringLiteral("defaultBackground.png") });
    install(bare, { QStringLiteral("other.png") });
    install(own, { QStringLiteral("background.png") });
    install(lonely, { QStringLiteral("background.png"), QStringLiteral("defaultBackground.png") });
    link(QStringLiteral("SKN-1"), shared);
    link(QStringLiteral("SKN-2"), shared);
    link(QStringLiteral("SKN-3"), fallback);
    link(QStringLiteral("SKN-4"), bare);
    link(QStringLiteral("SKN-5"), own);
    PublishedValues<SkinList> published(*repository);

    const std::shared_ptr<const SkinList> skins = waitForTask(repository->loadSkins());
    EXPECT_EQ(skins, repository->skins());
    EXPECT_EQ(skinsOf(*skins),
        (QStringList { "sk-shared/SKN-1", "sk-shared/SKN-2", "sk-fallback/SKN-3", "sk-own-p/SKN-5" }));
    const Skin& first = skins->front();
    EXPECT_EQ(first.name(), QStringLiteral("Night sk-shared"));
    EXPECT_EQ(first.assetName(), QStringLiteral("Skin"));
    EXPECT_EQ(first.backgroundOpacity(), 0.4);
    EXPECT_EQ(first.colors(), shared.colors());
    EXPECT_EQ(first.orrinAssetVariantId(), 5);
    EXPECT_EQ(
        first.tagItemList().asKeyValueList(), (QStringList { "aliasProductionCode=SKN-1", "universe=Sea" }));
    EXPECT_EQ(first.path(), contentPath(QStringLiteral("sk-shared")));
    EXPECT_EQ(skins->back().path(), contentPath(QStringLiteral("private/sk-own-p")));
    EXPECT_FALSE(skins->back().orrinAssetVariantId());

    // A second load builds the list anew in the same object; nothing is ever published.
    waitForTask(repository->loadSkins());
    // Still four and not eight: skins points at the list being refilled, so the reload has to
    // clear it first.
    EXPECT_EQ(skins->size(), 4u);
    // A publication could still be waiting in the event queue; without draining, the check for
    // none would prove little.
    drainEvents();
    EXPECT_TRUE(published.values.empty());
    EXPECT_TRUE(errors.texts().isEmpty());
}

TEST_F(SkinMetadataRepositoryTest, ASkinWhoseIdIsNoPlainNameIsReportedAndSkipped)
{
    const SkinAsset good = skinAsset(QStringLiteral("sk-good"), 5);
    install(good, { QStringLiteral("background.png") });
    link(QStringLiteral("SKN-1"), good);
    // Ids come from packages: each of these would name a folder with a background that is not
    // the skin's own folder.
    for (const QString& id : { QStringLiteral("../sk-outside"), QStringLiteral("sk-good/sk-inner") }) {
        SCOPED_TRACE(id.toStdString());
        // Both ids lead to folders that exist and hold a picture, one beside the content folder
        // and one inside that of sk-good. Nothing but the id itself can therefore cause the skip.
        install(skinAsset(id, 6), { QStringLiteral("background.png") });
        link(QStringLiteral("SKN-") + id, skinAsset(id, 6));
        EXPECT_EQ(skinsOf(*waitForTask(repository->loadSkins())), QStringList { "sk-good/SKN-1" });
        EXPECT_EQ(
            errors.capture.messagesContaining(QStringLiteral("Error loading skin for ") + id).size(), 1);
        waitForTask(assets->deleteAsset(id));
    }

    // A slash is fine in a file path, though not in a skin id; a path that climbs out of the
    // content folder throws.
    EXPECT_EQ(repository->loadExternalFile(QStringLiteral("sk-good/background.png")),
        contentPath(QStringLiteral("sk-good/background.png")));
    EXPECT_THROW(repository->loadExternalFile(QStringLiteral("../sk-good")), UnsafePathException);
}

TEST_F(SkinMetadataRepositoryTest, AFailedReadIsReportedAndGivesAnEmptyList)
{
    const SkinAsset good = skinAsset(QStringLiteral("sk-good"), 5);
    install(good, { QStringLiteral("background.png") });
    link(QStringLiteral("SKN-1"), good);
    // Shows that the data loads while the database is open, so the empty list further down can
    // only come from closing it.
    const std::shared_ptr<const SkinList> kept = waitForTask(repository->loadSkins());
    ASSERT_EQ(kept->size(), 1u);

    ServiceLocator::instance().get<Db>()->close();
    const std::shared_ptr<const SkinList> given = waitForTask(repository->loadSkins());
    EXPECT_TRUE(given->empty());
    // After a failure the caller gets another list object, whereas two successful loads share one.
    EXPECT_NE(given, kept);
    EXPECT_EQ(errors.capture
                  .messagesContaining(QStringLiteral("Skins not loaded, continuing by ignoring the error"))
                  .size(),
        1);
}
