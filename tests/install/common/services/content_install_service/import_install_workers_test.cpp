/*
 * Runs the import workers for single assets and presets on the fixture's stores and checks what
 * they leave on disk, in the records and among the aliases. A package is unpacked and handed to
 * its worker; alias documents are written later, by linkAliases, as at the end of a run. Private
 * content lies below private/ under an id ending in "-p", public content directly under its plain
 * id. The refusal tests keep one rule: a package that is turned down leaves existing aliases and
 * content as they were.
 */
#include "private_install_fixture.h"

#include "common/exception_handling/exceptions/content_exceptions.h"
#include "common/exception_handling/exceptions/file_exceptions.h"
#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/services/content_install_service/alias_install_worker.h"
#include "common/services/content_install_service/import_global_install_worker.h"
#include "common/services/content_install_service/import_local_install_worker.h"
#include "common/services/content_install_service/import_music_install_worker.h"
#include "common/services/content_install_service/import_preset_install_worker.h"
#include "common/services/content_install_service/import_skin_install_worker.h"
#include "common/services/content_install_service/import_sound_install_worker.h"
#include "support/raised.h"

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

using Kind = ReadyPackage::Kind;

// Also the name of the public asset's folder in the content folder, which the refusal tests use to
// check that its files are still there.
const QString kPublicId = QStringLiteral("0a000000-0000-4000-8000-000000000001");

class ImportInstallWorkersTest : public PrivateInstallTest {
protected:
    // Builds a new worker on each call, so nothing is carried from one install to the next except
    // through the shared stores and the guard. The preset worker needs neither files nor guard.
    // Other kinds throw, which makes a wrong table row fail loudly.
    std::unique_ptr<IInstallWorker> workerFor(Kind kind)
    {
        switch (kind) {
        case Kind::global:
            return std::make_unique<ImportGlobalInstallWorker>(parts.files, parts.globals, guard);
        case Kind::music:
            return std::make_unique<ImportMusicInstallWorker>(parts.files, parts.music, guard);
        case Kind::location:
            return std::make_unique<ImportLocalInstallWorker>(parts.files, parts.locals, guard);
        case Kind::sound:
            return std::make_unique<ImportSoundInstallWorker>(parts.files, parts.sounds, guard);
        case Kind::skin:
            return std::make_unique<ImportSkinInstallWorker>(parts.files, parts.skins, guard);
        case Kind::preset:
            return std::make_unique<ImportPresetInstallWorker>(parts.presets);
        default:
            throw std::logic_error("no import worker for this kind");
        }
    }
    // The candidate is null: these workers have to get by with the package name, the .srasset path
    // and the sub-files.
    InstallResult install(IInstallWorker& worker, const UnpackedPrivatePackage& package)
    {
        return waitForTask(
            worker.install(nullptr, package.packageName, package.srassetFile, package.subFiles));
    }
    // Unpacks the package anew each time, so changes a test makes to the ReadyPackage take effect.
    // The temporary worker and package live until the whole expression ends, which is after
    // waitForTask has returned.
    InstallResult install(Kind kind, const ReadyPackage& ready)
    {
        return install(*workerFor(kind), unpack(ready));
    }
    // The message of what installing raises; empty when nothing is raised.
    QString refusal(Kind kind, const ReadyPackage& ready)
    {
        return raisedText([&] { install(kind, ready); });
    }
    // The end of a private run: the package's aliases queued and written.
    void linkAliases(const ReadyPackage& ready)
    {
        const UnpackedPrivatePackage package = unpack(ready);
        AliasInstallWorker aliasWorker(parts.repository, parts.service, installFolder);
        EXPECT_EQ(waitForTask(aliasWorker.install(
                      nullptr, package.packageName, package.srassetFile, package.subFiles)),
            InstallResult::installed);
        waitForTask(parts.service->linkAndLoadAllImportedAliasModels());
        waitForTask(parts.service->clearImportedOwnedAliasModels());
    }
    // The mark is appended to the asset id; the result names both the folder below private/ and
    // the stored record.
    static QString privateId(const ReadyPackage& ready) { return ready.assetId + QStringLiteral("-p"); }
};

// The marks are an id ending in "-p", an alias flagged as private and no back-end variant id.
// Presets are left out of the loop; they have a test of their own below.
TEST_F(ImportInstallWorkersTest, EveryAssetKindInstallsPrivatelyWithTheThreeMarks)
{
    for (const Kind kind : { Kind::global, Kind::music, Kind::location, Kind::sound, Kind::skin }) {
        // The alias code carries the kind's number, so the five rounds share one database without
        // taking over each other's alias.
        const ReadyPackage ready
            = privatePackage(kind, { { QStringLiteral("P-") + QString::number(int(kind)) } });
        SCOPED_TRACE(ready.assetType.toStdString());

        EXPECT_EQ(install(kind, ready), InstallResult::installed);

        // Alias documents are input for the alias worker and must not be copied; the remaining
        // files are expected in package order.
        QStringList expected;
        for (const FixturePackage::Entry& file : ready.files) {
            if (!file.name.endsWith(QLatin1String(".sralias"))) {
                expected << file.name;
            }
        }
        EXPECT_EQ(privateFiles(privateId(ready)), expected);
        // Nothing may appear under the unmarked id, where public content would lie.
        EXPECT_FALSE(parts.exists(ready.assetId));
        linkAliases(ready);
        const std::optional<Alias> alias
            = waitForTask(aliases->read(QStringLiteral("P-") + QString::number(int(kind))));
        // Asserted, not expected, because the lines below dereference both the alias and its
        // asset.
        ASSERT_TRUE(alias && alias->assetVariant());
        EXPECT_TRUE(alias->aliasModel().aliasIsPrivate());
        EXPECT_EQ(alias->assetVariant()->id()->uuid(), privateId(ready));
        EXPECT_EQ(alias->assetVariant()->orrinAssetVariantId(), std::nullopt);
    }
}

// Without an alias document nothing could refer to the installed asset, so the worker refuses it.
// The loose document names the public alias but belongs to GLB-OTHER, which must neither satisfy
// the check nor cause a takeover.
TEST_F(ImportInstallWorkersTest, APackageWithoutAliasDocumentIsRefusedUntouched)
{
    installPublic(
        QStringLiteral("GLB-RAIN"), InstalledVariants::global(kPublicId, 5, QStringLiteral("GLB-PUB")));
    const ReadyPackage ready = privatePackage(Kind::global, {});
    // A loose document of another asset does not count.
    placeLoose(QStringLiteral("other.sralias"), { QStringLiteral("GLB-RAIN"), QStringLiteral("GLB-OTHER") });

    const QString message = refusal(Kind::global, ready);

    EXPECT_EQ(message,
        QStringLiteral("Exception: No .sralias found for \"ambience.srasset\" - the zip is not installed"));
    // The alias, the public file, the private folder and the record are checked one by one, since
    // a refusal that came too late could have touched any of them.
    EXPECT_TRUE(stored(QStringLiteral("GLB-RAIN")));
    EXPECT_TRUE(parts.exists(kPublicId + QStringLiteral("/a.kesamodel")));
    EXPECT_FALSE(parts.exists(QStringLiteral("private")));
    EXPECT_EQ(
        waitForTask(parts.globals->getByOrrinAssetVariantProductionCode(ready.productionCode)), std::nullopt);
}

// Each package claims the public alias PUB and then fails for a different reason. PUB must
// survive, which holds only if the takeover waits until the package has been accepted.
TEST_F(ImportInstallWorkersTest, ARefusedPackageLeavesTheAliasesItWouldTakeOver)
{
    struct Row {
        const char* what;
        Kind kind;
        // Changes the .srasset before unpacking. When it is null the package itself stays intact
        // and a broken loose alias document is placed instead.
        std::function<void(nlohmann::ordered_json&)> damage;
        QString raised;
    };
    // The second row sets the id to "../outside", which as a folder name would lead out of the
    // content folder, so the error has to name it.
    const std::vector<Row> rows {
        { "location without situations", Kind::location,
            [](nlohmann::ordered_json& srasset) { srasset["local"].erase("situations"); },
            QStringLiteral("situations") },
        { "global whose id leaves the content folder", Kind::global,
            [](nlohmann::ordered_json& srasset) { srasset["global"]["id"] = "../outside"; },
            QStringLiteral("../outside") },
        { "broken loose alias document", Kind::sound, nullptr,
            QStringLiteral(".sralias file has no meta block") },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Installed again for each row, so that one row's failure cannot hide or cause another's.
        installPublic(
            QStringLiteral("PUB"), InstalledVariants::global(kPublicId, 5, QStringLiteral("GLB-PUB")));
        ReadyPackage ready = privatePackage(row.kind, { { QStringLiteral("PUB") } });
        QString broken;
        if (row.damage) {
            row.damage(ready.srasset);
        } else {
            // The subfolder shows that loose documents are searched for in depth. The content is
            // valid JSON, so it is the missing meta block that is reported.
            broken = placeLooseBytes(QStringLiteral("deep/broken.sralias"), "{}");
        }

        EXPECT_TRUE(refusal(row.kind, ready).contains(row.raised));

        EXPECT_TRUE(stored(QStringLiteral("PUB")));
        EXPECT_TRUE(parts.exists(kPublicId + QStringLiteral("/a.kesamodel")));
        EXPECT_FALSE(parts.exists(QStringLiteral("private")));
        // A broken document left in place would make any row added after this one fail for the
        // wrong reason.
        if (!broken.isEmpty()) {
            QFile::remove(broken);
        }
    }
}

// The second install finds the alias of the first and treats it like any other takeover: it is
// logged and removed, and comes back only when aliases are linked.
TEST_F(ImportInstallWorkersTest, ReinstallingTakesOverItsOwnAliasAndKeepsFilesAndRecord)
{
    const ReadyPackage ready
        = privatePackage(Kind::global, { { QStringLiteral("P-RAIN"), {}, QStringLiteral("Own rain") } });
    ASSERT_EQ(install(Kind::global, ready), InstallResult::installed);
    linkAliases(ready);
    ASSERT_TRUE(stored(QStringLiteral("P-RAIN")));

    // Not followed by linkAliases, which is why P-RAIN is missing below.
    EXPECT_EQ(install(Kind::global, ready), InstallResult::installed);

    // One message for two installs: the first had no alias to overwrite.
    EXPECT_EQ(reported.capture.messagesContaining(QStringLiteral("Private install overwrites alias")),
        QStringList {
            QStringLiteral("[Installer] Private install overwrites alias: Own rain (code: P-RAIN)") });
    EXPECT_FALSE(stored(QStringLiteral("P-RAIN")));
    EXPECT_EQ(privateFiles(privateId(ready)), QStringList { QStringLiteral("ambience.kesamodel") });
    const std::optional<GlobalAsset> record
        = waitForTask(parts.globals->getByOrrinAssetVariantProductionCode(ready.productionCode));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->id()->uuid(), privateId(ready));
}

// The mark is added once. An id that already reads "X-p" must not become "X-p-p", or the same
// asset would end up in two folders.
TEST_F(ImportInstallWorkersTest, AnIdEndingInTheMarkStaysAsItIs)
{
    ReadyPackage ready = privatePackage(Kind::sound, { { QStringLiteral("P-SWORD") } });
    ready.srasset["sound"]["id"] = privateId(ready).toStdString();

    EXPECT_EQ(install(Kind::sound, ready), InstallResult::installed);

    EXPECT_EQ(privateFiles(privateId(ready)), QStringList { QStringLiteral("sword.kesamodel") });
    EXPECT_FALSE(parts.exists(QStringLiteral("private/") + privateId(ready) + QStringLiteral("-p")));
}

// The back-end id decides: with 77 set, the skin is stored under its plain id and can be found by
// that number, and no private folder is created.
TEST_F(ImportInstallWorkersTest, ASkinWithBackEndIdInstallsAsPublicContent)
{
    ReadyPackage ready = ReadyPackage::of(Kind::skin);
    ready.srasset["skin"]["orrinAssetVariantId"] = 77;

    EXPECT_EQ(install(Kind::skin, ready), InstallResult::installed);

    EXPECT_TRUE(parts.exists(ready.assetId + QStringLiteral("/violet.png")));
    EXPECT_FALSE(parts.exists(QStringLiteral("private")));
    const std::optional<SkinAsset> record = waitForTask(parts.skins->getByOrrinAssetVariantId(77));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->id()->uuid(), ready.assetId);
    EXPECT_EQ(record->assetName(), QStringLiteral("violet"));
}

// Both tags in the document are dropped, "category=User" included, and replaced by the single tag
// "category=Factory".
TEST_F(ImportInstallWorkersTest, APresetTakesItsCodeAndOnlyTheFactoryTag)
{
    ReadyPackage ready = ReadyPackage::of(Kind::preset);
    ready.document["preset"]["tags"] = { "universe=Sea", "category=User" };

    EXPECT_EQ(install(Kind::preset, ready), InstallResult::installed);

    const std::optional<PresetData> preset = waitForTask(parts.presets->read(ready.assetId));
    ASSERT_TRUE(preset);
    EXPECT_EQ(preset->orrinAssetVariantProductionCode(), QStringLiteral("PRE-HARBOUR"));
    EXPECT_EQ(preset->tags().asKeyValueList(), QStringList { QStringLiteral("category=Factory") });
    EXPECT_EQ(preset->assetVariantId(), std::nullopt);

    // With no document name the package is unpacked without its .srpreset file, the one thing this
    // worker cannot do without.
    ready.documentName.clear();
    EXPECT_TRUE(refusal(Kind::preset, ready).contains(QStringLiteral("The package holds no .srpreset file")));
}

} // namespace
