/*
 * Runs the update orchestration together with a working install queue, from checking the plan
 * through download and install to the summary and the finish. The tests drive three blocs: the
 * orchestration starts and finishes a run, the download bloc starts, skips or cancels downloads,
 * and the queue installs what it is handed. Maps are installed while the plan is being checked,
 * other packages after the download page. The outcome is read back from the database, the content
 * folder and the recorded phases. An event is added once the phase it belongs to has been reached,
 * since a start during a run is ignored.
 */
#include "install_bloc_fixture.h"
#include "common/blocs/update_orchestration_fixture.h"
#include "support/content_engine_fixture.h"

#include "common/blocs/install/install_bloc.h"
#include "common/data_providers/file_manager/file_managers.h"
#include "common/repositories/asset_metadata/location_asset_metadata_repository.h"
#include "common/services/content_install_service/content_install_service_factory.h"
#include "common/utils/app_paths.h"
#include "core/global_data/global_data.h"
#include "utils/async_mutex.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

using Kind = ReadyPackage::Kind;

namespace {

// The update orchestration over the real download side and the real install queue: both install
// configurations from a scope over the fixture's database and content folder, the integrity
// service with its checks and doctor, and the content host serving builder packages.
class InstallQueueOrchestrationTest : public UpdateOrchestrationFixture {
public:
    // The order of the steps counts: the directories are set and the install collaborators put
    // into the scope before the factory builds both install services from it. The queue needs
    // those services, so it is made last and then given to the orchestration.
    InstallQueueOrchestrationTest()
        : UpdateOrchestrationFixture(false)
    {
        // The path is captured by value, so the source keeps no reference to this fixture.
        setAppDirectorySource({ {}, {}, [path = m_cache.path()] { return path; } });
        // Where the file check looks for the installed folders.
        GlobalData::instance().filePaths.contentPath = aliasParts.contentPath();
        const auto health = std::make_shared<SRHealthCheckDataProvider>(
            aliases, aliasService, aliasParts.factory, musicMaps);
        const SRHealthCheckFactory checks(health, metadata);
        const SRDoctorFactory doctor(health);
        integrityInUse = SRAssetIntegrityService::create();
        ServiceLocator::instance().registerSingleton<IOrrinAssetMetadataService>(metadata);

        aliasParts.provideInstallCollaborators(scope,
            std::make_shared<LocalInstallFileManager>(aliasParts.outsidePath() + QStringLiteral("/install")),
            mapRows);
        const ContentInstallServiceFactory factory;
        queue = std::make_unique<InstallBloc>(aliasService,
            factory.createDownloadContentInstallService(scope),
            factory.createImportContentInstallService(scope), universeService,
            std::make_shared<UserPresetFileManager>(aliasParts.outsidePath() + QStringLiteral("/presets")),
            std::make_shared<AsyncMutex>(), info);
        useInstallQueue(*queue);
        // Records the queue's states from the start, so a test can also show that the queue
        // published none.
        queueSubscription = queue->listen([this](const InstallState& state) { queueStates << state; });
    }
    // The subscriptions go first, so no state reaches the lists during teardown, then the
    // orchestration bloc and only then the queue it works on. The directory source and the content
    // path are global: left as they are, they would point the next test at folders of this one.
    ~InstallQueueOrchestrationTest() override
    {
        queueSubscription.cancel();
        subscription.cancel();
        bloc.reset();
        queue.reset();
        setAppDirectorySource({});
        GlobalData::instance().filePaths.contentPath.clear();
    }

    // The kind's builder package as the download of alias `id`.
    Package ready(qint64 id, Kind kind, const char* catalogueKind, bool damaged = false)
    {
        return packageOf(id, ReadyPackage::of(kind), catalogueKind, damaged);
    }
    // The kind's builder package whole, as the next run's database checks want it: with its sound
    // bank, its preview where the kind has one, and the catalogue's variant code.
    Package whole(qint64 id, Kind kind, const char* catalogueKind)
    {
        // The variant code is the alias id plus 100, so alias 1 gets AV101, the same rule as in
        // mapOf().
        ReadyPackage package = ReadyPackage::of(kind);
        package.srasset["meta"]["productionCode"] = QStringLiteral("AV%1").arg(id + 100).toStdString();
        package.files << FixturePackage::Entry { package.assetName + QStringLiteral(".kesabank"), "bank" };
        // Among the kinds, location and sound get a preview file as well.
        if (kind == Kind::location || kind == Kind::sound) {
            package.files << FixturePackage::Entry { package.assetName + QStringLiteral(".mp3"), "preview" };
        }
        return packageOf(id, package, catalogueKind, false);
    }
    // The host answers with status 200 and does not hold the package back. A test that wants
    // something else changes status or gated on the returned package before making candidates from
    // it.
    Package packageOf(qint64 id, const ReadyPackage& package, const char* catalogueKind, bool damaged)
    {
        return { id, package.productionCode, catalogueKind, { QStringLiteral("universe=Sea") }, 200, false,
            zipBytes(package.build(), damaged) };
    }
    // Id 10 gives the alias code MAP_10 and the variant code AV110. Each entry of rows becomes a
    // line of the map's CSV: location, situation, music and a number.
    Package mapOf(qint64 id, const QStringList& rows, bool damaged = false)
    {
        return { id, QStringLiteral("MAP_%1").arg(id), "SRMap",
            { QStringLiteral("srmapPriority=1"), QStringLiteral("metaType=srmap"),
                QStringLiteral("universe=Sea") },
            200, false,
            zipBytes(mapPackage(QStringLiteral("AV%1").arg(id + 100), "Map", mapCsv(rows)), damaged) };
    }
    // The damage is done to the finished archive, before its bytes are read. The host therefore
    // serves it like any other package, and the failure shows only when it is installed.
    QByteArray zipBytes(const FixturePackage& package, bool damaged)
    {
        const QString path = package.writeZip(m_zips.filePath(QStringLiteral("p%1.zip").arg(++m_made)));
        if (damaged) {
            ZipDamage::spoilCentralDirectory(path);
        }
        return readFileBytes(path);
    }
    // Sorted, so expected lists are written in alphabetical order and do not depend on the order
    // of installation.
    QStringList installedCodes()
    {
        QStringList codes;
        for (const Alias& alias : waitForTask(aliasService->getAllAliases())) {
            codes << alias.aliasModel().aliasProductionCode();
        }
        codes.sort();
        return codes;
    }
    // Gives location/situation/music per row, in the order the table returns them.
    QStringList tableRows()
    {
        QStringList rows;
        for (const LocSitMusicMap& row : waitForTask(mapRows->getAll())) {
            rows << row.locationAliasProductionCode() + QLatin1Char('/') + row.situation() + QLatin1Char('/')
                    + row.musicAliasProductionCode();
        }
        return rows;
    }

    // The queue's tasks as "<alias production code>:<task>".
    QStringList queueTasks() const { return InstallBlocTest::tasksOf(queue->state()); }
    QStringList queuePhaseNames() const { return InstallBlocTest::phaseNamesOf(queueStates); }

    AppScope scope;
    std::unique_ptr<InstallBloc> queue;
    QList<InstallState> queueStates;
    BlocBase::Subscription queueSubscription;

private:
    QTemporaryDir m_cache;
    QTemporaryDir m_zips;
    // Raised before each use, so the archives are p1.zip, p2.zip and so on, and none overwrites
    // another.
    int m_made = 0;
};

// The orchestration's surroundings inside an engine test.
struct OrchestrationSide : InstallQueueOrchestrationTest {
    // GoogleTest leaves TestBody() pure virtual. The empty body makes the fixture a concrete
    // class, which the engine test can create as an ordinary object.
    void TestBody() override { }
};

// What the orchestration installed, loaded by the engine stand-in through the real binding from
// the content folder the installer wrote.
class InstallQueueOnEngineTest : public sonorell::testing::ContentEngineFixture {
protected:
    // The engine comes up first, then the orchestration. The asset manager comes after both, since
    // it takes its content folder from the orchestration side.
    void SetUp() override
    {
        ContentEngineFixture::SetUp();
        m_side = std::make_unique<OrchestrationSide>();
        m_assets = std::make_shared<AssetFileManager>(m_side->aliasParts.contentPath());
        m_service = std::make_shared<KesaIntegrationService>(m_assets);
    }
    // Undoes SetUp() in reverse: the orchestration side goes while the engine fixture is still up.
    void TearDown() override
    {
        m_side.reset();
        ContentEngineFixture::TearDown();
    }

    std::unique_ptr<OrchestrationSide> m_side;
};

} // namespace

// The foreground row end to end: a catalogue of every playable kind and a map on the loopback back
// end, downloaded, maps first, installed, summarised and finished, read back from the database,
// and the installed location played.
TEST_F(InstallQueueOnEngineTest, AForegroundPlanIsDownloadedInstalledSummarisedFinishedAndPlayed)
{
    OrchestrationSide& side = *m_side;
    ReportedErrors reported;
    // The map has to stay first: plan.mid(1) below means "everything but the map".
    const DownloadCandidates plan
        = side.candidates({ side.mapOf(10, { QStringLiteral("LOC-FOREST,relaxed,MUS-VICTORY,1") }),
            side.ready(1, Kind::location, "Location"), side.ready(2, Kind::music, "Music"),
            side.ready(3, Kind::global, "Global"), side.ready(4, Kind::sound, "Sound") });
    side.bloc->add(StartUpdateOrchestrationEvent(side.planOf(plan), false));
    ASSERT_TRUE(side.reach(Phase::download));
    // The map went first through the queue, which was finished before the plan loaded.
    EXPECT_EQ(side.tableRows(), QStringList { "LOC-FOREST/relaxed/MUS-VICTORY" });
    // Idle and not completed: the map's run was followed by a Finish that emptied the queue.
    EXPECT_EQ(side.queue->state().phase(), InstallPhase::idle);
    EXPECT_EQ(side.installedCodes(), QStringList { "MAP_10" });

    // The download page confirms what the map step left.
    side.downloadBloc->add(StartDownloadsEvent(plan.mid(1), 4));
    ASSERT_TRUE(side.reach(Phase::summary));
    // Installing the map adds no install phase to the list, since it happens within checkingPlan.
    EXPECT_EQ(side.phaseNames(), (QStringList { "checkingPlan", "download", "install", "summary" }));
    EXPECT_EQ(side.queue->state().phase(), InstallPhase::completed);
    // Four tasks for a plan of five, because the map's task left the queue with the earlier
    // Finish.
    EXPECT_EQ(side.queue->state().tasks().size(), 4);
    EXPECT_EQ(side.installedCodes(),
        (QStringList { "GLB-RAIN", "LOC-FOREST", "MAP_10", "MUS-VICTORY", "SND-SWORD" }));

    side.bloc->add(FinishUpdateOrchestrationEvent());
    ASSERT_TRUE(side.reach(Phase::completed));
    EXPECT_EQ(side.queue->state().phase(), InstallPhase::idle);
    // Once after the map step, once at the end.
    EXPECT_EQ(side.universeService->calls.size(), 2);
    // The content folder is checked as well as the database: each installed asset must be found
    // there under its UUID.
    for (const auto& [kind, id] : { std::pair { "local", "7e000000-0000-4000-8000-000000000003" },
             { "music", "7e000000-0000-4000-8000-000000000002" },
             { "global", "7e000000-0000-4000-8000-000000000001" },
             { "sound", "7e000000-0000-4000-8000-000000000004" } }) {
        SCOPED_TRACE(kind);
        EXPECT_TRUE(side.aliasParts.exists(QLatin1String(id)));
    }
    EXPECT_TRUE(reported.texts().isEmpty()) << reported.texts().join("\n").toStdString();

    // The location's pages load from its installed record and folder and play.
    load();
    const QString locationId = ReadyPackage::of(Kind::location).assetId;
    LocationAssetMetadataRepository locations(side.aliasParts.locals, side.aliasParts.aliasData);
    const QList<KesaPageLocation> pageLocations = run(locations.getPageLocations({ locationId }));
    ASSERT_FALSE(pageLocations.isEmpty());
    std::shared_ptr<KesaPage> relaxed;
    // The page is picked by its UUID, so the order in which the pages are loaded does not matter.
    for (const std::shared_ptr<KesaPage>& page : run(locations.loadPages(pageLocations))) {
        if (page->uuid() == sonorell::testing::kRelaxed) {
            relaxed = page;
        }
    }
    // Has to stop the test here, as the next line would dereference the null pointer.
    ASSERT_NE(relaxed, nullptr);
    const std::shared_ptr<KesaPagePlayback> playback = relaxed->createPlayback();
    playback->selectInstant(0, {});
    advance(200);
    EXPECT_EQ(playback->state(), KesaPlaybackState::playing);
    // Plays to the end, so nothing is still playing when the fixture is taken down.
    playUntilStopped(*playback);
}

// Damage has two outcomes here. A damaged map is reported as an error and the run goes on to the
// download page without its rows. A damaged package from the download page becomes a failed task,
// and the run waits for the user.
TEST_F(InstallQueueOrchestrationTest, ADamagedPackageFailsItsMapOrItsTaskAndTheRestInstalls)
{
    ReportedErrors reported;
    const DownloadCandidates plan
        = candidates({ mapOf(71, { QStringLiteral("LOC-FOREST,relaxed,MUS-VICTORY,1") }, true),
            ready(1, Kind::location, "Location"), ready(3, Kind::global, "Global", true) });
    bloc->add(StartUpdateOrchestrationEvent(planOf(plan)));
    ASSERT_TRUE(reach(Phase::download));
    EXPECT_TRUE(reported.texts().contains(QStringLiteral("SRMap: install failed for: Alias 71")))
        << reported.texts().join("\n").toStdString();
    // What the page still offers is the plan without the map; the damaged global is among it, as
    // its damage has not shown yet.
    EXPECT_EQ(taskCodes(), (QStringList { "LOC-FOREST", "GLB-RAIN" }));
    EXPECT_TRUE(tableRows().isEmpty());

    downloadBloc->add(StartDownloadsEvent(plan.mid(1), 4));
    // Watches the queue and not the orchestration, whose phase stays at install while a failed
    // task waits for Retry or Skip.
    ASSERT_TRUE(runUntil([this] { return queue->state().phase() == InstallPhase::failed; }));
    EXPECT_EQ(bloc->phase(), Phase::install);
    EXPECT_EQ(installedCodes(), QStringList { "LOC-FOREST" }) << queue->state().toString().toStdString();
    // Drops the failed task. The queue is then left with completed work only, and that takes the
    // orchestration on to the summary.
    queue->add(SkipInstallationsEvent());
    ASSERT_TRUE(reach(Phase::summary));
    bloc->add(FinishUpdateOrchestrationEvent());
    ASSERT_TRUE(reach(Phase::completed));
    EXPECT_EQ(queue->state().phase(), InstallPhase::idle);
}

TEST_F(InstallQueueOrchestrationTest, AnAliasWhoseFolderIsGoneIsDeletedAndDownloadedAgainForRepair)
{
    // Uses whole() and not ready(), because the second run checks the installed alias. Anything
    // else missing from the package could blur what the deleted folder causes.
    const DownloadCandidates first = candidates({ whole(1, Kind::location, "Location") });
    bloc->add(StartUpdateOrchestrationEvent(planOf(first), false));
    ASSERT_TRUE(reach(Phase::download));
    downloadBloc->add(StartDownloadsEvent(first, 4));
    ASSERT_TRUE(reach(Phase::summary));
    bloc->add(FinishUpdateOrchestrationEvent());
    ASSERT_TRUE(reach(Phase::completed));
    downloadBloc->add(ReleasePlanEvent());
    ASSERT_EQ(installedCodes(), QStringList { "LOC-FOREST" });

    // The files go; the health check deletes the alias and the plan downloads it as a repair.
    removeEntryRecursively(
        aliasParts.contentPath() + QStringLiteral("/7e000000-0000-4000-8000-000000000003"));
    // The first run passed through the same phases, so its record is dropped before the second run
    // is followed.
    phases.clear();
    const DownloadCandidates again = candidates({ whole(1, Kind::location, "Location") });
    bloc->add(StartUpdateOrchestrationEvent(planOf(again), false));
    ASSERT_TRUE(reach(Phase::download));
    // The alias is gone by the time the download page appears, so the check ran while the plan was
    // still being checked.
    EXPECT_TRUE(installedCodes().isEmpty());
    // The download counts as a repair and not as a first install, although no alias is left in the
    // database.
    EXPECT_EQ(again.at(0)->reason(), DownloadReason::repair);
    downloadBloc->add(StartDownloadsEvent(again, 4));
    ASSERT_TRUE(reach(Phase::summary));
    EXPECT_EQ(installedCodes(), QStringList { "LOC-FOREST" });
    EXPECT_TRUE(aliasParts.exists(QStringLiteral("7e000000-0000-4000-8000-000000000003")));
}

// Moved to the background, the download hands its package to the queue unconfirmed and the player
// plays on; the package installs once the user confirms on the install page.
TEST_F(InstallQueueOrchestrationTest, ABackgroundDownloadWaitsForConfirmationAndInstallsWithoutSuspending)
{
    Package location = ready(1, Kind::location, "Location");
    // The host holds this package back until the gate opens. That keeps the download in progress
    // for as long as the test moves between page and background.
    location.gated = true;
    const DownloadCandidates plan = candidates({ location });
    bloc->add(StartUpdateOrchestrationEvent(planOf(plan)));
    ASSERT_TRUE(reach(Phase::download));
    downloadBloc->add(StartDownloadsEvent(plan, 4));
    ASSERT_TRUE(runUntil([this] { return downloadBloc->state().phase() == DownloadPhase::progress; }));

    downloadBloc->add(MoveToBackground());
    ASSERT_TRUE(reach(Phase::backgroundDownload));
    EXPECT_EQ(phaseNames(), (QStringList { "checkingPlan", "download", "loading", "backgroundDownload" }));
    // Back to the page and into the background once more: the same running download must stand
    // repeated switching.
    bloc->add(ResumeBackgroundDownloadEvent());
    ASSERT_TRUE(reach(Phase::download));
    EXPECT_FALSE(downloadBloc->state().background());
    downloadBloc->add(MoveToBackground());
    ASSERT_TRUE(reach(Phase::backgroundDownload));
    // Neither switch has touched the queue; it gets the package only when the download has ended.
    EXPECT_TRUE(queueStates.isEmpty());

    // Lets the download finish. The orchestration then goes from the background to the install
    // phase without a further event.
    gate->open();
    ASSERT_TRUE(reach(Phase::install));
    EXPECT_EQ(queue->state().phase(), InstallPhase::confirmation);
    EXPECT_EQ(queueTasks(), QStringList { "LOC-FOREST:InstallQueued" });
    EXPECT_TRUE(installedCodes().isEmpty());

    // "Install Now".
    queue->add(StartInstallationEvent());
    ASSERT_TRUE(reach(Phase::summary));
    // Begins with confirmation, unlike a foreground run, where the queue starts with progress.
    EXPECT_EQ(queuePhaseNames(), (QStringList { "confirmation", "progress", "completed" }));
    EXPECT_EQ(installedCodes(), QStringList { "LOC-FOREST" });
    EXPECT_TRUE(aliasParts.exists(QStringLiteral("7e000000-0000-4000-8000-000000000003/forest.kesamodel")));
    bloc->add(FinishUpdateOrchestrationEvent());
    ASSERT_TRUE(reach(Phase::completed));
    EXPECT_EQ(queue->state().phase(), InstallPhase::idle);
    EXPECT_FALSE(suspend.calls.contains(QStringLiteral("suspend"))) << suspend.calls.join(' ').toStdString();
}

// A run that ends on the download page leaves the queue untouched and the database as it was.
TEST_F(InstallQueueOrchestrationTest, ARunEndedOnTheDownloadPageInstallsNothing)
{
    // The status is the host's answer for the package. The flag downloads tells whether the
    // downloads are started at all, and so whether the run ends with Skip or with Cancel.
    struct Row {
        const char* name;
        qint64 id;
        int status;
        bool downloads;
    };
    for (const Row& row : { Row { "cancelled at the confirmation", 31, 200, false },
             Row { "every failed download skipped", 81, 404, true } }) {
        SCOPED_TRACE(row.name);
        // Both rows share one fixture, so phases and suspend calls are cleared for each. The
        // queue's states are kept, as they must stay empty through both rows.
        phases.clear();
        suspend.calls.clear();
        Package location = ready(row.id, Kind::location, "Location");
        location.status = row.status;
        const DownloadCandidates plan = candidates({ location });
        bloc->add(StartUpdateOrchestrationEvent(planOf(plan)));
        ASSERT_TRUE(reach(Phase::download));
        if (row.downloads) {
            downloadBloc->add(StartDownloadsEvent(plan, 4));
            // With status 404 the download fails, and the orchestration stays on the download page
            // until the failure is skipped.
            ASSERT_TRUE(runUntil([this] { return downloadBloc->state().phase() == DownloadPhase::failed; }));
            EXPECT_EQ(bloc->phase(), Phase::download);
            downloadBloc->add(SkipDownloadsEvent());
        } else {
            downloadBloc->add(CancelDownloadsEvent());
        }
        ASSERT_TRUE(reach(Phase::completed));
        EXPECT_EQ(phaseNames(), (QStringList { "checkingPlan", "download", "loading", "completed" }));
        // A run that ends without installing asks for one resume and never for a suspend.
        EXPECT_EQ(suspend.calls, QStringList { "resume" });
        // The ids differ so that the requests can be told apart: /p31 must have had none, as its
        // download was cancelled before it began, and /p81 at least one.
        EXPECT_EQ(host.requestsTo(QStringLiteral("/p%1").arg(row.id)).isEmpty(), !row.downloads);
        EXPECT_TRUE(queueStates.isEmpty());
        EXPECT_TRUE(installedCodes().isEmpty());
        EXPECT_FALSE(aliasParts.exists(QStringLiteral("7e000000-0000-4000-8000-000000000003")));
        // Releases the plan and lets pending work end, so the second row does not start on
        // leftovers of the first.
        downloadBloc->add(ReleasePlanEvent());
        settle();
    }
}

// Starts while a run goes on are ignored: the queue gets the plan once and installs it once; a
// start after the run has stopped runs.
TEST_F(InstallQueueOrchestrationTest, AStartIsIgnoredWhileARunGoesOnAndAcceptedAfterItStopped)
{
    // Has to be whole(), because the last start of this test runs the database checks over the
    // installed package.
    const DownloadCandidates plan = candidates({ whole(1, Kind::location, "Location") });
    // In checkingPlan, in download and in summary.
    bloc->add(StartUpdateOrchestrationEvent(planOf(plan)));
    bloc->add(StartUpdateOrchestrationEvent(planOf(plan)));
    ASSERT_TRUE(reach(Phase::download));
    bloc->add(StartUpdateOrchestrationEvent(planOf(plan)));
    // An ignored start publishes nothing to wait for. settle() gives the bloc time to handle it,
    // so the phase check after it means something.
    settle();
    EXPECT_EQ(bloc->phase(), Phase::download);
    downloadBloc->add(StartDownloadsEvent(plan, 4));
    ASSERT_TRUE(reach(Phase::summary));
    bloc->add(StartUpdateOrchestrationEvent(planOf(plan)));
    settle();
    EXPECT_EQ(bloc->phase(), Phase::summary);
    // Four starts have been added by now, yet each phase appears once.
    EXPECT_EQ(phaseNames(), (QStringList { "checkingPlan", "download", "install", "summary" }));
    EXPECT_EQ(queuePhaseNames(), (QStringList { "progress", "completed" }));
    EXPECT_EQ(queueTasks(), QStringList { "LOC-FOREST:InstallCompleted" });
    EXPECT_EQ(installedCodes(), QStringList { "LOC-FOREST" });

    bloc->add(FinishUpdateOrchestrationEvent());
    ASSERT_TRUE(reach(Phase::completed));
    downloadBloc->add(ReleasePlanEvent());
    phases.clear();
    // With an empty plan there is nothing to download or install, so the run goes from
    // checkingPlan straight to the summary.
    bloc->add(StartUpdateOrchestrationEvent(planOf({}), true));
    ASSERT_TRUE(reach(Phase::summary));
    EXPECT_EQ(phaseNames(), (QStringList { "checkingPlan", "summary" }));
    // Its database checks keep what the queue installed whole.
    EXPECT_TRUE(info->text().contains(QStringLiteral("Health check (db integrity) started.")));
    // The idle at the end comes from the Finish of the first run; the second run hands the queue
    // nothing.
    EXPECT_EQ(queuePhaseNames(), (QStringList { "progress", "completed", "idle" }));
    EXPECT_EQ(installedCodes(), QStringList { "LOC-FOREST" });
}
