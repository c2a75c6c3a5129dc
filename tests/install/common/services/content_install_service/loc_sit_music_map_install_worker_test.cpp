#include "map_install_fixture.h"

#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/services/download/sr_map_candidates_finder.h"
#include "support/raised.h"

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

const QString kForest = QStringLiteral("Forest,relaxed,%1,1");

// A verdict of failed checks for every package. With the registered checks no check applies to a
// map variant, so only a service of other checks can refuse one.
class RefusingIntegrityService : public SRIAssetIntegrityService {
    struct Refused : SRIAssetIntegrityServiceResult {
        SRIHealthCheckResultState getResult() override { return SRIHealthCheckResultState::failed; }
        QStringList getDeletedAliases() const override { return {}; }
        QString getShortString() const override { return QStringLiteral("F:1, PwW:0, ExOk:0, ExF:0"); }
    };

public:
    QCoro::Task<std::shared_ptr<SRIAssetIntegrityServiceResult>> performHealthCheck(
        std::shared_ptr<const AssetVariant>, QList<SRIHealthCheckType>, InstallData) override
    {
        co_return std::make_shared<Refused>();
    }
    QCoro::Task<std::shared_ptr<SRIAssetIntegrityServiceResult>> runDbIntegrityCheck() override
    {
        co_return std::make_shared<Refused>();
    }
};

class LocSitMusicMapInstallWorkerTest : public MapInstallTest {
public:
    QStringList contractReports() const { return log.messages().filter(QStringLiteral("Assertion failed")); }

    // The back end's catalogue of the map, with the package hash "h<variant id>".
    void publishMap(CatalogueAlias map)
    {
        map.kind = "SRMap";
        publish(Catalogue().add(map));
    }
    // Whether the next content update's change detection installs the maps again.
    bool plannedAgain(const CatalogueAlias& map)
    {
        SRMapCandidatesFinder finder(metadata->query());
        const QString hash = QStringLiteral("h%1").arg(map.variant());
        finder.findCandidates(
            { AssetVariantDownloadLink(map.variant(), QStringLiteral("AV%1").arg(map.variant()),
                QStringLiteral("https://cdn.test/") + hash, hash) },
            waitForTask(parts.repository->getAllAliases()), { modelOf(map) });
        return finder.isSRMapToUpdate();
    }
    std::optional<QString> storedHash(const QString& aliasProductionCode)
    {
        const std::optional<Alias> alias = waitForTask(parts.repository->getAlias(aliasProductionCode));
        return alias ? alias->assetVariantHash() : std::nullopt;
    }
    // One run of the install queue for the map: the package, then its alias as the queue stores it.
    void installAndLink(const CatalogueAlias& map, const FixturePackage& package)
    {
        ASSERT_EQ(installMap(map, package), InstallResult::installed);
        waitForTask(parts.service->createAndAddAlias(modelOf(map)));
    }
};

TEST_F(LocSitMusicMapInstallWorkerTest, AMapWithoutPriorityTagFailsBeforeItsCsvIsRead)
{
    waitForTask(table->bulkCreate({ LocSitMusicMap("Old", "relaxed", "M0", 1) }));
    const CatalogueAlias alias = mapAlias(10, QStringLiteral("MAP-A"), {});
    // Bytes that would fail the package if they were read.
    EXPECT_EQ(installMap(alias, mapPackage("AV110", "Map A", "\xff\xfe broken")), InstallResult::failed);
    const QStringList reported = reportedTexts();
    ASSERT_EQ(reported.size(), 1);
    // The alias model's text runs over several lines; the report's first line starts it.
    EXPECT_TRUE(
        (QStringLiteral("SRMap not installed. No tag srmapPriority found. Data:") + modelOf(alias).toString())
            .startsWith(reported[0]))
        << reported[0].toStdString();
    EXPECT_TRUE(log.messages().filter(QStringLiteral("Read srmap")).isEmpty());

    waitForTask(worker->finalizeInstall());
    EXPECT_EQ(tableRows(), QStringList { "Old/relaxed/M0" });
}

TEST_F(LocSitMusicMapInstallWorkerTest, MissingRecordOrOwnedModelRaise)
{
    const CatalogueAlias alias = mapAlias(10, QStringLiteral("MAP-A"), QStringLiteral("5"));
    const UnpackedPackage unregistered = unpack(
        mapPackage("AV110", "Map A", mapCsv({ kForest.arg("M1") })), modelOf(alias), "h110", std::nullopt);
    EXPECT_EQ(raisedText([&] {
        waitForTask(worker->install(unregistered.candidate, unregistered.packageName,
            unregistered.srassetFile, unregistered.subFiles));
    }),
        QStringLiteral("File hash and ID not found for h110"));

    // Registered, but no owned alias model of the run has its variant.
    const UnpackedPackage unowned
        = unpack(mapPackage("AV110", "Map A", mapCsv({ kForest.arg("M1") })), modelOf(alias), "h110", 110);
    const std::optional<SRException> error = raisedAs<SRException>([&] {
        waitForTask(
            worker->install(unowned.candidate, unowned.packageName, unowned.srassetFile, unowned.subFiles));
    });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message(), QStringLiteral("AVId '110' not found"));
}

TEST_F(LocSitMusicMapInstallWorkerTest, AHeaderOnlyCsvInstallsWithZeroRowsAndReports)
{
    waitForTask(table->bulkCreate({ LocSitMusicMap("Old", "relaxed", "M0", 1) }));
    EXPECT_EQ(installMap(mapAlias(10, QStringLiteral("MAP-A"), QStringLiteral("5")),
                  mapPackage("AV110", "Map A", mapCsv({}))),
        InstallResult::installed);

    const QStringList reads = log.messages().filter(QStringLiteral("Read srmap. "));
    ASSERT_EQ(reads.size(), 1);
    EXPECT_TRUE(reads[0].endsWith(QStringLiteral("/map.csv, Entries: 1"))) << reads[0].toStdString();
    const QStringList reports = contractReports();
    EXPECT_EQ(
        reports
            .filter(QStringLiteral("Zero items in srmap file are not allowed. AVId:110, VariantName:Map A"))
            .size(),
        1);
    EXPECT_GE(reports.size(), 2);

    // The run has a map, so the table is rebuilt: with nothing in it.
    waitForTask(worker->finalizeInstall());
    EXPECT_TRUE(tableRows().isEmpty());
}

TEST_F(LocSitMusicMapInstallWorkerTest, MalformedUtf8FailsThePackage)
{
    QByteArray csv = mapCsv({ kForest.arg("M1") });
    csv.replace("M1", "M\xc3\x28");
    EXPECT_THROW(installMap(mapAlias(10, QStringLiteral("MAP-A"), QStringLiteral("5")),
                     mapPackage("AV110", "Map A", csv)),
        FormatException);
}

TEST_F(LocSitMusicMapInstallWorkerTest, AnyLineEndGivesTheSameRows)
{
    const QByteArray crlf = mapCsv({ kForest.arg("M1"), QStringLiteral("Cave,action,M2,2") });
    for (const QByteArray& lineEnd : { QByteArray("\n"), QByteArray("\r"), QByteArray("\r\n") }) {
        SCOPED_TRACE(lineEnd.toHex().toStdString());
        QByteArray csv = crlf;
        csv.replace("\r\n", lineEnd);
        EXPECT_EQ(installMap(mapAlias(10, QStringLiteral("MAP-A"), QStringLiteral("5")),
                      mapPackage("AV110", "Map A", csv)),
            InstallResult::installed);
        waitForTask(worker->finalizeInstall());
        EXPECT_EQ(tableRows(), (QStringList { "Forest/relaxed/M1", "Cave/action/M2" }));
    }
    // Nothing is written beside the CSV files.
    EXPECT_TRUE(QDir::temp().entryList({ QStringLiteral("sr_private_srmap_*") }).isEmpty());
}

TEST_F(LocSitMusicMapInstallWorkerTest, ARunMergesItsMapsByPriorityAndKeepsTheLastRowsOfAPackage)
{
    // An earlier run's rows are not read back: the run replaces the whole table.
    waitForTask(table->bulkCreate({ LocSitMusicMap("Old", "relaxed", "M0", 1) }));
    const CatalogueAlias low = mapAlias(10, QStringLiteral("MAP-A"), QStringLiteral("5"));
    const CatalogueAlias high = mapAlias(11, QStringLiteral("MAP-B"), QStringLiteral("9"));
    EXPECT_EQ(
        installMap(low, mapPackage("AV110", "Map A", mapCsv({ kForest.arg("M1"), "Cave,relaxed,M2,1" }))),
        InstallResult::installed);
    EXPECT_EQ(installMap(high, mapPackage("AV111", "Map B", mapCsv({ kForest.arg("M3") }))),
        InstallResult::installed);
    // The low map again, as a second download of the same package: its last rows count.
    EXPECT_EQ(
        installMap(low, mapPackage("AV110", "Map A", mapCsv({ kForest.arg("M1"), "Cave,relaxed,M4,1" }))),
        InstallResult::installed);

    // Installing writes nothing: no row, no file.
    EXPECT_EQ(tableRows(), QStringList { "Old/relaxed/M0" });
    EXPECT_TRUE(treeOf(parts.contentPath()).isEmpty());

    waitForTask(worker->finalizeInstall());
    QStringList rows = tableRows();
    rows.sort();
    EXPECT_EQ(rows, (QStringList { "Cave/relaxed/M4", "Forest/relaxed/M3" }));
    EXPECT_TRUE(waitForTask(parts.maps->getByOrrinAssetVariantId(111)).has_value());

    // The rows were used up: a run without maps leaves the table alone.
    waitForTask(table->bulkCreate({ LocSitMusicMap("Later", "relaxed", "M9", 1) }));
    waitForTask(worker->finalizeInstall());
    EXPECT_EQ(tableRows().size(), 3);
}

TEST_F(LocSitMusicMapInstallWorkerTest, StoredPrivateRowsWinOnlyWhenPrivateAssetsArePreferred)
{
    storePrivateMap(QStringLiteral("MAP-P"), QStringLiteral("PRIV-1"), QStringLiteral("Mine"),
        QStringLiteral("1"), { { QStringLiteral("rows.csv"), mapCsv({ kForest.arg("P1") }) } });
    const CatalogueAlias map = mapAlias(10, QStringLiteral("MAP-A"), QStringLiteral("5"));
    const QByteArray csv = mapCsv({ kForest.arg("M1"), "Cave,relaxed,M2,1" });

    for (const bool preferPrivate : { true, false }) {
        SCOPED_TRACE(preferPrivate);
        appSwitches().preferPrivateAssets = preferPrivate;
        EXPECT_EQ(installMap(map, mapPackage("AV110", "Map A", csv)), InstallResult::installed);
        waitForTask(worker->finalizeInstall());
        QStringList rows = tableRows();
        rows.sort();
        EXPECT_EQ(rows,
            (QStringList { "Cave/relaxed/M2", preferPrivate ? "Forest/relaxed/P1" : "Forest/relaxed/M1" }));
    }
}

TEST_F(LocSitMusicMapInstallWorkerTest, AMapFailingItsChecksContributesNothing)
{
    const CatalogueAlias good = mapAlias(10, QStringLiteral("MAP-A"), QStringLiteral("5"));
    EXPECT_EQ(installMap(good, mapPackage("AV110", "Map A", mapCsv({ "Cave,relaxed,M2,1" }))),
        InstallResult::installed);

    // The same surroundings with a service that refuses every package.
    ServiceLocator::resetForTesting();
    ServiceLocator& locator = ServiceLocator::instance();
    locator.registerSingleton<Db>(parts.db);
    locator.registerSingleton<IOrrinAssetMetadataService>(metadata);
    locator.registerSingleton<SRIAssetIntegrityService>(std::make_shared<RefusingIntegrityService>());
    const CatalogueAlias bad = mapAlias(11, QStringLiteral("MAP-B"), QStringLiteral("9"));
    EXPECT_EQ(
        installMap(bad, mapPackage("AV111", "Map B", mapCsv({ kForest.arg("M3") }))), InstallResult::failed);
    EXPECT_EQ(linesWith(QStringLiteral("Could not install srmap")),
        QStringList { "W: [C:LocSitMusicMapInstallWorker] [Installer] Could not install srmap with fileName "
                      "\"h111\" because of failed health checks!" });
    EXPECT_FALSE(waitForTask(parts.maps->getByOrrinAssetVariantId(111)).has_value());

    waitForTask(worker->finalizeInstall());
    EXPECT_EQ(tableRows(), QStringList { "Cave/relaxed/M2" });
}

TEST_F(LocSitMusicMapInstallWorkerTest, AFailedReplacementKeepsTheRowsAndMarksTheFirstPublicMapDirty)
{
    // Two public maps installed by an earlier run, as the install queue links them.
    const CatalogueAlias first = mapAlias(10, QStringLiteral("MAP-A"), QStringLiteral("5"));
    const CatalogueAlias second = mapAlias(11, QStringLiteral("MAP-B"), QStringLiteral("9"));
    for (const CatalogueAlias& alias : { first, second }) {
        installMap(alias,
            mapPackage(QStringLiteral("AV%1").arg(alias.variant()), "Map", mapCsv({ kForest.arg("M1") })));
        waitForTask(parts.service->createAndAddAlias(modelOf(alias)));
    }
    waitForTask(worker->finalizeInstall());
    ASSERT_EQ(tableRows(), QStringList { "Forest/relaxed/M1" });

    TempDb::executeBeside(parts.db->path(),
        "CREATE TRIGGER refuse BEFORE INSERT ON \"LocSitMusicMapSchema\" BEGIN SELECT RAISE(ABORT, "
        "'refused'); END");
    installMap(second, mapPackage("AV111", "Map", mapCsv({ kForest.arg("M3") })));
    EXPECT_ANY_THROW(waitForTask(worker->finalizeInstall()));

    EXPECT_EQ(tableRows(), QStringList { "Forest/relaxed/M1" });
    const std::optional<Alias> marked = waitForTask(parts.repository->getAlias(QStringLiteral("MAP-A")));
    const std::optional<Alias> unmarked = waitForTask(parts.repository->getAlias(QStringLiteral("MAP-B")));
    ASSERT_TRUE(marked && unmarked);
    EXPECT_EQ(marked->assetVariantHash(), QStringLiteral("dirty"));
    EXPECT_EQ(unmarked->assetVariantHash(), QStringLiteral("h111"));
}

TEST_F(LocSitMusicMapInstallWorkerTest, AMapCountsAsInstalledOnlyOnceItsRowsAreWritten)
{
    const CatalogueAlias map = mapAlias(10, QStringLiteral("MAP-A"), QStringLiteral("5"));
    publishMap(map);
    const FixturePackage package = mapPackage("AV110", "Map A", mapCsv({ kForest.arg("M1") }));

    // A run cut off (the program killed or closed) after the queue stored the map's alias and
    // before the table got its rows: the next update installs the map again.
    installAndLink(map, package);
    EXPECT_TRUE(tableRows().isEmpty());
    EXPECT_EQ(storedHash(QStringLiteral("MAP-A")), QStringLiteral("dirty"));
    EXPECT_TRUE(plannedAgain(map));

    // The run that reaches its end writes the rows, and only then the alias holds its hash.
    installAndLink(map, package);
    EXPECT_TRUE(plannedAgain(map));
    waitForTask(worker->finalizeInstall());
    EXPECT_EQ(tableRows(), QStringList { "Forest/relaxed/M1" });
    EXPECT_EQ(storedHash(QStringLiteral("MAP-A")), QStringLiteral("h110"));
    EXPECT_FALSE(plannedAgain(map));

    // The alias made again later in this process, and a later completed run of the map, keep it.
    waitForTask(parts.service->createAndAddAlias(modelOf(map)));
    EXPECT_FALSE(plannedAgain(map));
    installAndLink(map, package);
    waitForTask(worker->finalizeInstall());
    EXPECT_EQ(storedHash(QStringLiteral("MAP-A")), QStringLiteral("h110"));
    EXPECT_FALSE(plannedAgain(map));
}

TEST_F(LocSitMusicMapInstallWorkerTest, TheRowsAndTheInstalledAliasesAreWrittenTogether)
{
    const CatalogueAlias map = mapAlias(10, QStringLiteral("MAP-A"), QStringLiteral("5"));
    publishMap(map);
    waitForTask(table->bulkCreate({ LocSitMusicMap("Old", "relaxed", "M0", 1) }));

    // Either write refused: neither lands, and the map stays marked for the next update.
    for (const char* refused : { "LocSitMusicMapSchema", "AliasSchema" }) {
        SCOPED_TRACE(refused);
        installAndLink(map, mapPackage("AV110", "Map A", mapCsv({ kForest.arg("M1") })));
        // A stored record is replaced by an update, a new one inserted.
        TempDb::executeBeside(parts.db->path(),
            QStringLiteral("CREATE TRIGGER refuseNew BEFORE INSERT ON \"%1\" BEGIN SELECT RAISE(ABORT, "
                           "'refused'); END; CREATE TRIGGER refuseChanged BEFORE UPDATE ON \"%1\" BEGIN "
                           "SELECT RAISE(ABORT, 'refused'); END")
                .arg(QLatin1String(refused))
                .toUtf8()
                .constData());
        EXPECT_ANY_THROW(waitForTask(worker->finalizeInstall()));
        TempDb::executeBeside(parts.db->path(), "DROP TRIGGER refuseNew; DROP TRIGGER refuseChanged");
        EXPECT_EQ(tableRows(), QStringList { "Old/relaxed/M0" });
        EXPECT_EQ(storedHash(QStringLiteral("MAP-A")), QStringLiteral("dirty"));
        EXPECT_TRUE(plannedAgain(map));
    }
}

} // namespace
