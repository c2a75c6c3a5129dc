#include "content_install_service_fixture.h"

#include "common/repositories/asset_metadata/location_asset_metadata_repository.h"
#include "common/repositories/asset_metadata/music_asset_metadata_repository.h"
#include "support/content_engine_fixture.h"

#include "common/exception_handling/exceptions/content_exceptions.h"
#include "common/services/content_install_service/preset_json_upgrader.h"
#include "common/utils/private_assets.h"
#include "support/private_package.h"
#include "support/raised.h"

#include <QFile>

#include <functional>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

using Kind = ReadyPackage::Kind;

// One kind of the download configuration: its catalogue alias id and whether its record is there.
struct DownloadKind {
    Kind kind;
    const char* catalogueKind;
    qint64 aliasId;
    // Takes the package as well as the variant, since presets and universes are looked up by asset
    // id and only then compared with the variant.
    std::function<bool(AliasServiceParts&, const ReadyPackage&, qint64 variantId)> stored;
};

template <typename Provider> bool storedIn(const std::shared_ptr<Provider>& provider, qint64 variantId)
{
    return waitForTask(provider->getByOrrinAssetVariantId(variantId)).has_value();
}

// The map has no row here, as its rows are written only at the end of the run. The alias ids are
// distinct, so all eight packages fit into one catalogue.
const std::vector<DownloadKind> kDownloadKinds = {
    { Kind::global, "Global", 1,
        [](AliasServiceParts& p, auto&, qint64 v) { return storedIn(p.globals, v); } },
    { Kind::music, "Music", 2, [](AliasServiceParts& p, auto&, qint64 v) { return storedIn(p.music, v); } },
    { Kind::location, "Location", 3,
        [](AliasServiceParts& p, auto&, qint64 v) { return storedIn(p.locals, v); } },
    { Kind::sound, "Sound", 4, [](AliasServiceParts& p, auto&, qint64 v) { return storedIn(p.sounds, v); } },
    { Kind::skin, "Skin", 5, [](AliasServiceParts& p, auto&, qint64 v) { return storedIn(p.skins, v); } },
    { Kind::preset, "Preset", 6,
        [](AliasServiceParts& p, const ReadyPackage& r, qint64 v) {
            const auto preset = waitForTask(p.presets->read(r.assetId));
            return preset && preset->assetVariantId() == v;
        } },
    { Kind::config, "SRConfig", 7,
        [](AliasServiceParts& p, const ReadyPackage&, qint64 v) {
            // Asks for exactly one configuration, so this holds only while nothing else in the
            // test's database stores one.
            const auto all = waitForTask(p.configurations->readAll());
            return all.size() == 1 && all[0].orrinAssetVariantId() == v;
        } },
    { Kind::universe, "Universe", 8,
        [](AliasServiceParts& p, const ReadyPackage& r, qint64 v) {
            for (const Universe& universe : waitForTask(p.universes->listAll())) {
                if (universe.id()->toString() == r.assetId) {
                    return universe.orrinAssetVariantId() == v;
                }
            }
            return false;
        } },
};

// The names of the files a package copies into the content folder.
QStringList copiedFiles(const ReadyPackage& ready)
{
    // Alias documents travel in the package but stay out of the content folder. The package's file
    // order is kept, as callers compare the result as an ordered list.
    QStringList names;
    for (const FixturePackage::Entry& file : ready.files) {
        if (!file.name.endsWith(QLatin1String(".sralias"))) {
            names << file.name;
        }
    }
    return names;
}

class DownloadConfiguration : public ContentInstallServiceTest {
public:
    // Registers the download of the alias as the install queue does: its model with the run and
    // its file hash with the variant.
    void registerDownload(const CatalogueAlias& alias)
    {
        waitForTask(parts.service->saveDownloadedOwnedAliasModels({ modelOf(alias) }));
        // Ties the package hash to its back-end variant and has to be there before the install; a
        // universe without such a record is refused below.
        waitForTask(
            parts.service->saveDownloadedAssetVariantFileHashAndId(alias.variantHash(), alias.variant()));
    }

    InstallResult install(const FixturePackage& package, const CatalogueAlias& alias)
    {
        // The zip's base name serves as the package name, under which the hash record is found, so
        // it has to be the variant's hash. The import test shows the link: own-universe.zip is
        // reported as package "own-universe".
        const QString path = zip(package, alias.variantHash());
        const InstallResult result
            = waitForTask(service->extractAndMovingWorker(candidate(path, modelOf(alias))));
        return result;
    }

    std::optional<Alias> storedAlias(const QString& code) { return waitForTask(parts.aliasData->read(code)); }

    // The base class constructor has filled the scope by the time this initialiser runs. One
    // service lives for the whole test, so what it remembers carries over from one install to the
    // next.
    std::unique_ptr<ContentInstallService> service = factory.createDownloadContentInstallService(scope);
};

} // namespace

TEST_F(DownloadConfiguration, InstallsOnePackageOfEachKindWithItsRecordsFilesAndMapRows)
{
    Catalogue catalogue;
    std::vector<CatalogueAlias> aliases;
    for (const DownloadKind& kind : kDownloadKinds) {
        aliases.push_back(catalogueAlias(kind.aliasId, ReadyPackage::of(kind.kind), kind.catalogueKind));
        catalogue.add(aliases.back());
    }
    CatalogueAlias map = mapAlias(9, QStringLiteral("MAP-MAIN"), QStringLiteral("5"));
    map.kind = "SRMap";
    publish(catalogue.add(map));
    service->reset();

    for (std::size_t i = 0; i < kDownloadKinds.size(); ++i) {
        const ReadyPackage ready = ReadyPackage::of(kDownloadKinds[i].kind);
        SCOPED_TRACE(ready.assetName.toStdString());
        registerDownload(aliases[i]);
        EXPECT_EQ(install(ready.build(), aliases[i]), InstallResult::installed);
        EXPECT_TRUE(kDownloadKinds[i].stored(parts, ready, aliases[i].variant()));
        QStringList expected = copiedFiles(ready);
        // Of the kinds with a document of their own, only the universe keeps files.
        if (kDownloadKinds[i].kind == Kind::universe) {
            expected << ready.documentName;
            // The document name was added at the end; sorting puts it where the folder listing has
            // it.
            expected.sort();
        }
        EXPECT_EQ(contentFiles(ready.assetId), expected);
    }
    registerDownload(map);
    // The CSV line "LOC-FOREST,relaxed,MUS-VICTORY,1" names the location and the music by
    // production code, and comes back below as "LOC-FOREST/relaxed/MUS-VICTORY", without the
    // distance.
    EXPECT_EQ(install(mapPackage(QStringLiteral("SRMAP-MAIN"), QStringLiteral("Main"),
                          mapCsv({ QStringLiteral("LOC-FOREST,relaxed,MUS-VICTORY,1") })),
                  map),
        InstallResult::installed);
    EXPECT_TRUE(tableRows().isEmpty()) << "map rows wait for the end of the run";
    waitForTask(service->finalizeMapInstall());

    EXPECT_EQ(tableRows(), QStringList { "LOC-FOREST/relaxed/MUS-VICTORY" });
    // leftIn() gives an empty list for a missing temporary root as well as for an empty one.
    EXPECT_EQ(leftIn(*service), QStringList());
}

TEST_F(DownloadConfiguration, AGlobalFailingItsChecksStaysFailedAndAFailedUpdateKeepsTheInstalledOne)
{
    const ReadyPackage ready = ReadyPackage::of(Kind::global);
    const CatalogueAlias first = catalogueAlias(1, ready, "Global");
    publish(Catalogue().add(first));
    registerDownload(first);
    ASSERT_EQ(install(ready.build(), first), InstallResult::installed);
    // The install leaves the alias to its caller, so the test creates it here. The last assertions
    // need it to see that the alias still points to variant 101.
    waitForTask(parts.service->createAndAddAlias(modelOf(first)));
    const QByteArray model = readFileBytes(
        parts.contentPath() + QLatin1Char('/') + ready.assetId + QStringLiteral("/ambience.kesamodel"));

    // The same alias with a new variant whose global has no layers: the checks fail it, and the
    // always-run worker's "installed" does not change that.
    CatalogueAlias update = first;
    // The copy keeps the production code and the asset id, so this is an update of the installed
    // global and not a second one.
    update.variantId = 102;
    publish(Catalogue().add(update));
    ReadyPackage empty = ready;
    empty.srasset["global"]["layers"] = Json::array();
    // The file keeps its name, so only different bytes can show whether the failed update touched
    // the installed model.
    empty.files[0].bytes = "a newer model";
    registerDownload(update);
    EXPECT_EQ(install(empty.build(), update), InstallResult::failed);

    // A damaged download of a third variant fails while unpacking.
    CatalogueAlias damaged = first;
    damaged.variantId = 103;
    registerDownload(damaged);
    const QString path = zip(ready.build(), damaged.variantHash());
    ZipDamage::spoilCentralDirectory(path);
    // Unlike failed checks, which come back as a result, a damaged zip raises; the test asks for
    // some error text and leaves the wording open.
    EXPECT_NE(
        raisedText([&] { waitForTask(service->extractAndMovingWorker(candidate(path, modelOf(damaged)))); }),
        QString());

    for (const qint64 variant : { 102, 103 }) {
        EXPECT_FALSE(storedIn(parts.globals, variant)) << variant;
    }
    EXPECT_TRUE(storedIn(parts.globals, 101));
    EXPECT_EQ(readFileBytes(parts.contentPath() + QLatin1Char('/') + ready.assetId
                  + QStringLiteral("/ambience.kesamodel")),
        model);
    const std::optional<Alias> alias = storedAlias(ready.productionCode);
    ASSERT_TRUE(alias && alias->assetVariant());
    EXPECT_EQ(alias->assetVariant()->orrinAssetVariantId(), 101);
}

namespace {

// Both services work over the same parts and scope; tests here install through importService,
// while the inherited helpers read the shared database and content folder.
class ImportConfiguration : public DownloadConfiguration {
public:
    InstallResult installPrivate(const ReadyPackage& ready, const QString& name)
    {
        const QString path = zip(ready.build(), name);
        // The candidate has no alias model and no hash is registered, so the aliases come from the
        // package itself.
        const InstallResult result = waitForTask(importService->extractAndMovingWorker(candidate(path)));
        return result;
    }

    QStringList privateFiles(const QString& id) const
    {
        return QDir(parts.contentPath() + QLatin1Char('/') + PrivateAssets::assetDirectory(id, true))
            .entryList(QDir::Files, QDir::Name);
    }

    std::unique_ptr<ContentInstallService> importService = factory.createImportContentInstallService(scope);
};

} // namespace

TEST_F(ImportConfiguration, InstallsPrivatePackagesOfEachKindAndRefusesAPrivateUniverse)
{
    QStringList codes;
    int n = 0;
    // The order fixes the codes: global P-1, music P-2, location P-3, sound P-4, skin P-5. The map
    // further down pairs P-3 with P-2 as location and music, so reordering this list breaks it.
    for (const Kind kind : { Kind::global, Kind::music, Kind::location, Kind::sound, Kind::skin }) {
        const QString code = QStringLiteral("P-%1").arg(++n);
        const ReadyPackage ready = privatePackage(kind, { { code } });
        SCOPED_TRACE(ready.assetType.toStdString());
        EXPECT_EQ(installPrivate(ready, QStringLiteral("own-%1").arg(n)), InstallResult::installed);
        EXPECT_EQ(privateFiles(ready.assetId + QStringLiteral("-p")), copiedFiles(ready));
        EXPECT_FALSE(parts.exists(ready.assetId));
        codes << code;
    }
    const ReadyPackage preset = privatePackage(Kind::preset, {});
    EXPECT_EQ(installPrivate(preset, QStringLiteral("own-preset")), InstallResult::installed);
    EXPECT_TRUE(waitForTask(parts.presets->read(preset.assetId)));

    const PrivateMapPackage map { QStringLiteral("SRMAP-OWN"), QStringLiteral("Own"),
        { AliasDocument { QStringLiteral("P-MAP"), {}, {}, { QStringLiteral("srmapPriority=7") } } },
        { FixturePackage::Entry { QStringLiteral("map.csv"),
            PrivateMapPackage::csv(
                { { "locationAliasProductionCode", "situation", "musicAliasProductionCode", "distance" },
                    { "P-3", "relaxed", "P-2", "1" } }) } } };
    EXPECT_EQ(installPrivate(map.ready(), QStringLiteral("own-map")), InstallResult::installed);
    codes << QStringLiteral("P-MAP");

    // Only a download names the variant a universe belongs to.
    const ReadyPackage universe = ReadyPackage::of(Kind::universe);
    const auto refused = raisedAs<ContentInstallException>(
        [&] { installPrivate(universe, QStringLiteral("own-universe")); });
    ASSERT_TRUE(refused);
    EXPECT_EQ(
        refused->message(), QStringLiteral("No file hash and id registered for package \"own-universe\""));
    EXPECT_TRUE(waitForTask(parts.universes->listAll()).empty());

    // The end of the private run.
    waitForTask(importService->finalizeMapInstall());
    // The checks below expect each alias joined to its asset variant, so they come after the
    // imported models are linked.
    waitForTask(parts.service->linkAndLoadAllImportedAliasModels());
    for (const QString& code : codes) {
        const std::optional<Alias> alias = storedAlias(code);
        ASSERT_TRUE(alias && alias->assetVariant()) << code.toStdString();
        EXPECT_TRUE(alias->aliasModel().aliasIsPrivate());
        EXPECT_EQ(alias->assetVariant()->orrinAssetVariantId(), std::nullopt);
    }
    EXPECT_EQ(tableRows(), QStringList { "P-3/relaxed/P-2" });
    EXPECT_EQ(QDir(parts.contentPath() + QStringLiteral("/private/SRMAP-OWN")).entryList(QDir::Files),
        QStringList { "map.csv" });
}

namespace {

const QString kUserPresetId = QStringLiteral("7e000000-0000-4000-8000-0000000000a1");

// A user preset document naming its location by a legacy back-end alias id.
QString writeLegacyPreset(const QString& folder, const QString& id, qint64 locationAliasId)
{
    Json document = ReadyPackage::of(Kind::preset).document;
    document["preset"]["id"] = id.toStdString();
    // A numeric id in place of a production code is the legacy form under test. Globals and sounds
    // are emptied below, so neither needs a catalogue lookup.
    document["preset"]["locals"] = Json::array({ Json { { "id", locationAliasId }, { "buttonIndex", 0 } } });
    document["preset"]["globals"] = Json::array();
    document["preset"]["sounds"] = Json::array();
    const QString path = folder + QLatin1Char('/') + id + QStringLiteral(".srpreset");
    QFile file(path);
    // EXPECT and not ASSERT, because a fatal assertion returns void and cannot stand in a function
    // with a value. The file is flushed and closed when it goes out of scope.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(document.dump()));
    return path;
}

} // namespace

TEST_F(DownloadConfiguration, UserPresetsRefreshTheCatalogueOnceForTheService)
{
    // Served, but not read yet: the service has to fetch it.
    serve(Catalogue().add(catalogueAlias(21, ReadyPackage::of(Kind::location), "Location")));
    const QString otherId = QStringLiteral("7e000000-0000-4000-8000-0000000000a2");
    for (const QString& id : { kUserPresetId, otherId }) {
        waitForTask(service->installUserPresetFromDocument(writeLegacyPreset(parts.outsidePath(), id, 21)));
    }

    EXPECT_EQ(backend.count(QStringLiteral("/api/v1/aliases")), 1);
    for (const QString& id : { kUserPresetId, otherId }) {
        const std::optional<PresetData> preset = waitForTask(parts.presets->read(id));
        ASSERT_TRUE(preset) << id.toStdString();
        // Catalogue alias 21 is the ready location package, so the number 21 has become its
        // production code.
        EXPECT_EQ(preset->locals().at(0).aliasProductionCode(), QStringLiteral("LOC-FOREST"));
    }
}

TEST_F(DownloadConfiguration, AFailedCatalogueRefreshIsLoggedOnceAndNotRetried)
{
    backend.setRouteJson(QStringLiteral("/api/v1/aliases"), R"({"status":"x","message":"y"})", 500);
    const QString path = writeLegacyPreset(parts.outsidePath(), kUserPresetId, 21);
    EXPECT_THROW(waitForTask(service->installUserPresetFromDocument(path)), PresetJsonUpgradeException);
    // Takes the count after the first failure as the base instead of expecting 1, which leaves
    // open how many requests one failed refresh makes.
    const int requests = backend.count(QStringLiteral("/api/v1/aliases"));
    EXPECT_THROW(waitForTask(service->installUserPresetFromDocument(path)), PresetJsonUpgradeException);

    EXPECT_EQ(backend.count(QStringLiteral("/api/v1/aliases")), requests);
    const QStringList warnings
        = linesWith(QStringLiteral("Could not fetch ORRIN alias data for preset upgrade: "));
    // Two installs failed, yet one warning is expected: the failed refresh is remembered by the
    // service.
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].startsWith(QStringLiteral("W: [Installer] "))) << warnings[0].toStdString();
    EXPECT_FALSE(waitForTask(parts.presets->read(kUserPresetId)));
}

namespace {

// The download configuration's surroundings inside an engine test.
struct InstallSide : DownloadConfiguration {
    // TestBody is pure virtual in gtest's Test, so this empty override is what lets InstalledPages
    // create the fixture as an ordinary object. gtest does not run it, so its setup has to happen
    // in its constructors.
    void TestBody() override { }
};

// Content installed through the download configuration, loaded by the engine stand-in through
// the real binding from the content folder the installer wrote.
class InstalledPages : public sonorell::testing::ContentEngineFixture {
protected:
    void SetUp() override
    {
        ContentEngineFixture::SetUp();
        m_install = std::make_unique<InstallSide>();
        // The install side has to exist first, as its content folder becomes the root the engine
        // reads from; the integration service is then built on that file manager.
        m_assets = std::make_shared<AssetFileManager>(m_install->parts.contentPath());
        m_service = std::make_shared<KesaIntegrationService>(m_assets);
    }
    void TearDown() override
    {
        m_install.reset();
        ContentEngineFixture::TearDown();
    }

    // Installs the kind's ready package as the download of catalogue alias `id` and creates its
    // alias, as the install queue does after an installed package.
    ReadyPackage install(Kind kind, qint64 id, const char* catalogueKind)
    {
        const ReadyPackage ready = ReadyPackage::of(kind);
        const CatalogueAlias alias = m_install->catalogueAlias(id, ready, catalogueKind);
        m_install->publish(Catalogue().add(alias));
        m_install->registerDownload(alias);
        EXPECT_EQ(m_install->install(ready.build(), alias), InstallResult::installed);
        waitForTask(m_install->parts.service->createAndAddAlias(m_install->modelOf(alias)));
        return ready;
    }

    std::unique_ptr<InstallSide> m_install;
};

QList<QUuid> uuidsOf(const QList<std::shared_ptr<KesaPage>>& pages)
{
    QList<QUuid> uuids;
    for (const auto& page : pages) {
        // A page without uuid becomes a null one instead of being skipped, so the list keeps one
        // entry per page and a comparison notices it.
        uuids << page->uuid().value_or(QUuid());
    }
    return uuids;
}

} // namespace

TEST_F(InstalledPages, TheInstalledLocationAndMusicLoadTheirPages)
{
    const ReadyPackage location = install(Kind::location, 3, "Location");
    install(Kind::music, 2, "Music");
    load();

    LocationAssetMetadataRepository locations(m_install->parts.locals, m_install->parts.aliasData);
    const QList<KesaPageLocation> pageLocations = run(locations.getPageLocations({ location.assetId }));
    // Without this an empty list would let the loop below pass without checking a path.
    ASSERT_FALSE(pageLocations.isEmpty());
    for (const KesaPageLocation& page : pageLocations) {
        EXPECT_EQ(page.path, location.assetId + QStringLiteral("/forest.kesamodel"));
    }
    const QList<QUuid> loaded = uuidsOf(run(locations.loadPages(pageLocations)));
    // Only asks that the relaxed and action pages are among those loaded; the music below must
    // give exactly its one page.
    EXPECT_TRUE(loaded.contains(sonorell::testing::kRelaxed) && loaded.contains(sonorell::testing::kAction))
        << loaded.size();

    MusicAssetMetadataRepository musics(m_install->parts.aliasData);
    const auto music = run(musics.loadMusic(QStringLiteral("MUS-VICTORY")));
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(uuidsOf(run(musics.loadPages({ music->pageLocation() }))),
        QList<QUuid> { sonorell::testing::kVictory });
}
