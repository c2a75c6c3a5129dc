/*
 * Runs the preset, configuration and universe install workers on unpacked packages and reads the
 * outcome back from the stores, the content folder and the log. A typical test saves the alias
 * models of the run, unpacks a package under a file hash and variant id, awaits the worker and
 * then looks at what was stored. The hash leads to the variant id and that id to the alias model,
 * so the model has to be saved before the install wherever a worker needs one. Refusals show up as
 * a failed result with a warning, or as an exception.
 */
#include "install_workers_fixture.h"

#include "common/exception_handling/exceptions/content_exceptions.h"
#include "common/services/content_install_service/preset_install_worker.h"
#include "common/services/content_install_service/preset_json_upgrader.h"
#include "common/services/content_install_service/sr_config_install_worker.h"
#include "common/services/content_install_service/universe_install_worker.h"
#include "support/test_exception_handler.h"

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// The id the ready preset is stored under. Legacy presets are given this id or another one
// explicitly.
const QString kPresetId = QStringLiteral("7e000000-0000-4000-8000-000000000006");

class PresetInstallWorkerTest : public InstallWorkersTest {
public:
    // Without a variant id the hash has no record, and the worker stops there with failed. With
    // one, the worker goes on to look for the alias model of that variant.
    InstallResult install(const ReadyPackage& ready, const QString& fileHash, std::optional<qint64> variantId)
    {
        const UnpackedPackage package = unpack(ready.build(), std::nullopt, fileHash, variantId);
        return waitForTask(
            worker->install(package.candidate, package.packageName, package.srassetFile, package.subFiles));
    }

    // The ready preset with legacy integer references in place of its production codes.
    static ReadyPackage legacyPreset(const QString& presetId, qint64 locationAliasId)
    {
        ReadyPackage ready = ReadyPackage::of(ReadyPackage::Kind::preset);
        ready.document["preset"]["id"] = presetId.toStdString();
        // One location given by its integer alias id. The other reference lists are emptied below,
        // so this id is the only one the upgrade has to resolve.
        ready.document["preset"]["locals"]
            = Json::array({ Json { { "id", locationAliasId }, { "buttonIndex", 0 } } });
        ready.document["preset"]["globals"] = Json::array();
        ready.document["preset"]["sounds"] = Json::array();
        return ready;
    }

    std::optional<PresetData> stored(const QString& id) { return waitForTask(parts.presets->read(id)); }

    // One worker serves the whole test, so two installs in a test count as one run; the legacy
    // preset tests rely on this when they count requests.
    std::shared_ptr<PresetInstallWorker> worker = std::make_shared<PresetInstallWorker>(
        InstallWorkerMixin::downloadCheckTypes(), parts.service, parts.repository, parts.presets);
};

} // namespace

TEST_F(PresetInstallWorkerTest, APresetTakesItsAliasModelsIdentityAndTheFactoryTagOnce)
{
    const ReadyPackage ready = ReadyPackage::of(ReadyPackage::Kind::preset);
    CatalogueAlias alias = catalogueAlias(6, ready, "Preset");
    // The alias already carries the factory tag, so the exact tag list below shows that the
    // install does not add it a second time.
    alias.tags << QStringLiteral("category=Factory") << QStringLiteral("universe=Sea");
    publish(Catalogue().add(alias));
    // Must come before the install: the worker takes the preset's tags and alias code from the
    // model saved for variant 106.
    waitForTask(parts.service->saveDownloadedOwnedAliasModels({ modelOf(alias) }));

    EXPECT_EQ(install(ready, QStringLiteral("h106"), 106), InstallResult::installed);
    const std::optional<PresetData> preset = stored(kPresetId);
    ASSERT_TRUE(preset);
    EXPECT_EQ(preset->tags().asKeyValueList(),
        (QStringList { "aliasProductionCode=PRE-HARBOUR", "universe=Sea", "category=Factory" }));
    EXPECT_EQ(preset->aliasProductionCode(), QStringLiteral("PRE-HARBOUR"));
    EXPECT_EQ(preset->assetVariantId(), 106);
    EXPECT_EQ(preset->orrinAssetVariantHash(), QStringLiteral("h106"));
    EXPECT_EQ(preset->orrinAssetVariantProductionCode(), QStringLiteral("PRE-HARBOUR"));
    EXPECT_EQ(preset->locals().at(0).aliasProductionCode(), QStringLiteral("LOC-FOREST"));
    // The preset lives in its store alone; no content is left under its id.
    EXPECT_FALSE(parts.exists(kPresetId));
}

TEST_F(PresetInstallWorkerTest, WithoutRecordOrAliasModelAValidPresetFails)
{
    const ReadyPackage ready = ReadyPackage::of(ReadyPackage::Kind::preset);
    // The catalogue knows the alias, but no model is saved for the run. The second install below
    // shows that a published alias alone is not enough.
    publish(Catalogue().add(catalogueAlias(6, ready, "Preset")));

    EXPECT_EQ(install(ready, QStringLiteral("h106"), std::nullopt), InstallResult::failed);
    EXPECT_EQ(linesWith(QStringLiteral("h106 fileHashAndId")),
        QStringList { "W: [Installer] h106 fileHashAndId == null" });
    // The record is there, but no model of the run or of the database has its variant.
    EXPECT_EQ(install(ready, QStringLiteral("h107"), 106), InstallResult::failed);
    EXPECT_EQ(linesWith(QStringLiteral("h107 aliasModel")),
        QStringList { "W: [Installer] h107 aliasModel == null" });
    // Neither attempt left a half-installed preset behind.
    EXPECT_FALSE(stored(kPresetId));
}

TEST_F(PresetInstallWorkerTest, LegacyPresetsOfOneRunRefreshTheCatalogueOnce)
{
    const ReadyPackage ready = ReadyPackage::of(ReadyPackage::Kind::preset);
    const CatalogueAlias alias = catalogueAlias(6, ready, "Preset");
    // Served, but not read yet: the worker has to fetch it.
    serve(Catalogue().add(alias).add(
        catalogueAlias(21, ReadyPackage::of(ReadyPackage::Kind::location), "Location")));
    waitForTask(parts.service->saveDownloadedOwnedAliasModels({ modelOf(alias) }));
    // A second id, so that the second install creates a record of its own instead of overwriting
    // the first.
    const QString otherId = QStringLiteral("7e000000-0000-4000-8000-0000000000f6");

    EXPECT_EQ(install(legacyPreset(kPresetId, 21), QStringLiteral("h106"), 106), InstallResult::installed);
    // Another hash but the same variant 106, so both presets find the one saved alias model.
    EXPECT_EQ(install(legacyPreset(otherId, 21), QStringLiteral("h206"), 106), InstallResult::installed);

    // Both presets needed alias 21, yet the catalogue was requested once: the second install used
    // what the first had fetched.
    EXPECT_EQ(backend.count(QStringLiteral("/api/v1/aliases")), 1);
    for (const QString& id : { kPresetId, otherId }) {
        const std::optional<PresetData> preset = stored(id);
        ASSERT_TRUE(preset) << id.toStdString();
        EXPECT_EQ(preset->locals().at(0).aliasProductionCode(), QStringLiteral("LOC-FOREST"));
    }
}

TEST_F(PresetInstallWorkerTest, AFailedRefreshRefusesAPresetOfUnknownIdsAndIsNotRetried)
{
    const ReadyPackage ready = ReadyPackage::of(ReadyPackage::Kind::preset);
    const CatalogueAlias alias = catalogueAlias(6, ready, "Preset");
    serve(Catalogue().add(alias));
    // Set after serve(), so that this error answer is the one in force for the alias route.
    backend.setRouteJson(QStringLiteral("/api/v1/aliases"), R"({"status":"x","message":"y"})", 500);
    waitForTask(parts.service->saveDownloadedOwnedAliasModels({ modelOf(alias) }));

    // Id 21 cannot be turned into a production code without the catalogue, so the preset is
    // refused with an exception rather than a failed result.
    EXPECT_THROW(
        install(legacyPreset(kPresetId, 21), QStringLiteral("h106"), 106), PresetJsonUpgradeException);
    const QStringList warnings
        = linesWith(QStringLiteral("Could not fetch ORRIN alias data for preset upgrade: "));
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].startsWith(QStringLiteral("W: [Installer] "))) << warnings[0].toStdString();
    // The count is read here instead of assumed, so the check below holds however many requests
    // the first attempt made.
    const int requests = backend.count(QStringLiteral("/api/v1/aliases"));

    EXPECT_THROW(
        install(legacyPreset(kPresetId, 21), QStringLiteral("h107"), 106), PresetJsonUpgradeException);
    // A failed refresh counts as done for the run: the second preset is refused without asking the
    // back end again.
    EXPECT_EQ(backend.count(QStringLiteral("/api/v1/aliases")), requests);
    EXPECT_FALSE(stored(kPresetId));
}

// The same package is installed under two hashes and variants. Its asset id stays the same, so the
// second install updates the first record. No alias model is saved here, and the worker installs
// without one.
TEST_F(InstallWorkersTest, AConfigurationInstalledTwiceIsOneRecord)
{
    SRConfigInstallWorker worker(parts.service, parts.configurations);
    const ReadyPackage ready = ReadyPackage::of(ReadyPackage::Kind::config);
    for (const auto& [hash, variantId] : { std::pair { "h107", 107 }, { "h108", 108 } }) {
        const UnpackedPackage package = unpack(ready.build(), std::nullopt, QLatin1String(hash), variantId);
        EXPECT_EQ(waitForTask(worker.install(
                      package.candidate, package.packageName, package.srassetFile, package.subFiles)),
            InstallResult::installed);
    }

    const std::vector<ConfigurationAsset> stored = waitForTask(parts.configurations->readAll());
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].uuid().toString(), ready.assetId);
    // Hash and variant id are those of the later install: h107 with 107 has given way to h108 with
    // 108.
    EXPECT_EQ(stored[0].orrinAssetVariantHash(), QStringLiteral("h108"));
    EXPECT_EQ(stored[0].orrinAssetVariantId(), 108);
    EXPECT_EQ(stored[0].orrinAssetVariantProductionCode(), QStringLiteral("CFG-MAIN"));
    EXPECT_EQ(linesWith(QStringLiteral("SRConfig successfully installed")).size(), 2);
    EXPECT_EQ(linesWith(QStringLiteral("SRConfig successfully installed")).last(),
        QStringLiteral("I: [Installer] SRConfig successfully installed: ") + ready.assetId);
}

namespace {

class UniverseInstallWorkerTest : public InstallWorkersTest {
public:
    // Installs the ready universe as variant 108 whose alias model has these tags.
    InstallResult install(const QStringList& tags)
    {
        // The variant id must equal the one given to unpack() below, or the worker finds no model.
        // The model carries no production code.
        const AliasModel model({ .name = QStringLiteral("Sea"), .tags = tags, .orrinAssetVariantId = 108 });
        waitForTask(parts.service->saveDownloadedOwnedAliasModels({ model }));
        const UnpackedPackage package = unpack(ready.build(), std::nullopt, QStringLiteral("h108"), 108);
        return waitForTask(
            worker.install(package.candidate, package.packageName, package.srassetFile, package.subFiles));
    }

    // Stores a universe directly, past the worker. The tag is written as "universe=Sea", the same
    // form an alias model uses, so that an install can match it.
    void store(const char* id, const char* tag)
    {
        waitForTask(parts.universes->create(QString(),
            Universe({ .id = UuidValue(QLatin1String(id)),
                .tagsAsStrings = QStringList { QStringLiteral("universe=") + QLatin1String(tag) },
                .defaultDisplayName = QLatin1String(tag) })));
    }

    QStringList storedIds()
    {
        QStringList ids;
        for (const Universe& universe : waitForTask(parts.universes->listAll())) {
            ids << universe.id()->toString();
        }
        return ids;
    }

    // Fixed for the whole test, so installing twice means the same asset id twice.
    const ReadyPackage ready = ReadyPackage::of(ReadyPackage::Kind::universe);
    UniverseInstallWorker worker { parts.service, parts.repository, parts.files, parts.universes };
};

} // namespace

TEST_F(UniverseInstallWorkerTest, ANewUniverseReplacesTheStoredOnesOfItsTag)
{
    store("u-sea", "Sea");
    // Has another tag and must survive the install.
    store("u-land", "Land");

    EXPECT_EQ(install({ QStringLiteral("universe=Sea"), QStringLiteral("displayPriority=2") }),
        InstallResult::installed);
    // The universe tagged Sea is gone, and the new one stands after the one that was kept.
    EXPECT_EQ(storedIds(), (QStringList { "u-land", ready.assetId }));
    const QStringList deleted = linesWith(QStringLiteral("Deleting universe"));
    ASSERT_EQ(deleted.size(), 1);
    EXPECT_TRUE(deleted[0].contains(QStringLiteral("uuid: u-sea"))) << deleted[0].toStdString();
    EXPECT_TRUE(deleted[0].endsWith(QStringLiteral(" with tag Sea")));
    EXPECT_EQ(contentFiles(ready.assetId), (QStringList { "sea.png", "sea.sruniverse" }));
    const std::optional<Universe> universe = waitForTask(parts.universes->getByOrrinAssetVariantId(108));
    ASSERT_TRUE(universe);
    // Comes from the package, since the alias model built by install() has no production code.
    EXPECT_EQ(universe->productionCode(), QStringLiteral("UNI-SEA"));
    EXPECT_EQ(universe->orrinAssetVariantHash(), QStringLiteral("h108"));
    EXPECT_EQ(universe->tag(), QStringLiteral("Sea"));

    // Installed again, its own earlier record is the one replaced.
    EXPECT_EQ(install({ QStringLiteral("universe=Sea") }), InstallResult::installed);
    // Still one universe per tag: the reinstall removed its predecessor and did not add a second
    // record.
    EXPECT_EQ(storedIds(), (QStringList { "u-land", ready.assetId }));
}

TEST_F(UniverseInstallWorkerTest, AUniverseWithoutTagReplacesNothing)
{
    TestExceptionHandler handler;
    store("u-sea", "Sea");
    EXPECT_EQ(install({ QStringLiteral("displayPriority=2") }), InstallResult::installed);
    // A universe tag is what selects the records to replace. Without one the stored Sea universe
    // stays, although the new package is the same one that replaces it elsewhere.
    EXPECT_EQ(storedIds(), (QStringList { "u-sea", ready.assetId }));
    EXPECT_TRUE(linesWith(QStringLiteral("Deleting universe")).isEmpty());
}

TEST_F(UniverseInstallWorkerTest, WithoutRecordItIsAnErrorAndWithoutAliasModelItFails)
{
    store("u-sea", "Sea");
    // No variant id, so no record for this hash. This worker raises in that case, where the preset
    // worker answers failed.
    const UnpackedPackage unregistered
        = unpack(ready.build(), std::nullopt, QStringLiteral("h109"), std::nullopt);
    EXPECT_THROW(waitForTask(worker.install(unregistered.candidate, unregistered.packageName,
                     unregistered.srassetFile, unregistered.subFiles)),
        ContentInstallException);

    // Here the record exists, but no alias model was saved for variant 110, which is only a failed
    // result with a warning.
    const UnpackedPackage modelless = unpack(ready.build(), std::nullopt, QStringLiteral("h110"), 110);
    EXPECT_EQ(waitForTask(worker.install(
                  modelless.candidate, modelless.packageName, modelless.srassetFile, modelless.subFiles)),
        InstallResult::failed);
    EXPECT_EQ(
        linesWith(QStringLiteral("aliasModel")), QStringList { "W: [Installer] h110 aliasModel == null" });
    // Both refusals come before anything is changed: the stored universe is kept and no content
    // appears under the new id.
    EXPECT_EQ(storedIds(), QStringList { "u-sea" });
    EXPECT_FALSE(parts.exists(ready.assetId));
}
