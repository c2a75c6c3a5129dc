/*
 * Drives the update orchestration through whole runs and checks what they leave behind: the trail
 * of phases, the calls on the suspend service, the batches given to the install queue, the
 * reported errors and the database records. A typical test builds packages with candidates() and a
 * plan with planOf(), adds a start event, then plays the user by adding events to the download
 * holder. Runs advance on the event loop, so reach(), runUntil() or settle() must come between an
 * event and the checks on its outcome. Most tests use an integrity double whose findings they set;
 * the last one runs the real checks.
 */
#include "update_orchestration_fixture.h"

#include "common/services/asset_integrity/doctor/sr_doctor_factory.h"
#include "common/services/asset_integrity/health_check/sr_health_check_data_provider.h"
#include "common/services/asset_integrity/health_check/sr_health_check_factory.h"
#include "common/services/asset_integrity/sr_asset_integrity_service.h"

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// Takes the fixture's default constructor, so the health check is the GivenIntegrity double.
class UpdateOrchestrationBlocTest : public UpdateOrchestrationFixture { };

// The integrity service as the application makes it at start, over the fixture's database.
class RealIntegrityOrchestrationTest : public UpdateOrchestrationFixture {
public:
    // Passing false leaves integrityInUse null while the base class is built, so the bloc made
    // there has to be replaced before the first event.
    RealIntegrityOrchestrationTest()
        : UpdateOrchestrationFixture(false)
    {
        // The provider works on the fixture's own repositories and alias service, so what the
        // cures delete can be looked up through the fixture's aliases.
        const auto health = std::make_shared<SRHealthCheckDataProvider>(
            aliases, aliasService, aliasParts.factory, musicMaps);
        const SRHealthCheckFactory checks(health, metadata);
        const SRDoctorFactory doctor(health);
        integrityInUse = SRAssetIntegrityService::create();
        // The bloc receives integrityInUse when it is constructed, so it is built again here,
        // after the assignment. Without this the run would still hold the null pointer.
        useInstallQueue(installs);
    }
    // An active alias record whose variant is not installed.
    void saveUnlinked(const QString& code)
    {
        // The null second argument means no variant. The code goes in as a tag, in the form
        // candidates() uses, so the record matches a package of the same code in a plan.
        waitForTask(aliases->saveAlias(Alias(AliasModel({ .name = code,
                                                 .tags = { QStringLiteral("aliasProductionCode=") + code },
                                                 .assetTypeAsString = QStringLiteral("Location") }),
            nullptr)));
    }
};

} // namespace

TEST_F(UpdateOrchestrationBlocTest, NothingToDoCompletesOrWaitsInTheSummary)
{
    // Both passes share one fixture, so the second also shows that a completed run leaves the bloc
    // ready for another start.
    for (const bool showSummary : { false, true }) {
        SCOPED_TRACE(showSummary);
        // A new capture per pass keeps the message counts below to a single run.
        LogCapture log;
        log.init();
        phases.clear();
        suspend.calls.clear();
        // With a null plan the run works out its own, which is why the back end is asked for the
        // owned aliases.
        bloc->add(StartUpdateOrchestrationEvent(nullptr, showSummary));
        ASSERT_TRUE(reach(showSummary ? Phase::summary : Phase::completed));
        if (showSummary) {
            EXPECT_EQ(phaseNames(), (QStringList { "checkingPlan", "summary" }));
            // Waiting in the summary does not resume yet. The resume comes with the loading step
            // that follows the finish event.
            EXPECT_TRUE(suspend.calls.isEmpty());
            bloc->add(FinishUpdateOrchestrationEvent());
            ASSERT_TRUE(reach(Phase::completed));
        }
        const QStringList expected = showSummary
            ? QStringList { "checkingPlan", "summary", "loading", "completed" }
            : QStringList { "checkingPlan", "loading", "completed" };
        EXPECT_EQ(phaseNames(), expected);
        EXPECT_EQ(suspend.calls, QStringList { "resume" });
        // The database is counted as the run starts and as it completes.
        EXPECT_EQ(log.messagesContaining(QStringLiteral("Database stats")).size(), 2);
        // One line is logged per phase entered: three without the summary, four with it.
        EXPECT_EQ(log.messagesContaining(
                         QStringLiteral("UpdateOrchestrationState. Phase: UpdateOrchestrationPhase."))
                      .size(),
            expected.size());
        EXPECT_EQ(log.messagesContaining(QStringLiteral("Nothing to do.")).size(), 1);
        // The change detection ran; neither holder was touched.
        EXPECT_TRUE(info->text().contains(QStringLiteral("Nothing to download or install.")));
        // The map step is carried out even when there is nothing to fetch, and it reports a count
        // of 0.
        EXPECT_EQ(
            log.messagesContaining(QStringLiteral("SRMapUpdateService: execute SRMap download")).size(), 1);
        EXPECT_TRUE(info->text().contains(QStringLiteral("   - Installed  : 0")));
        EXPECT_TRUE(installs.added.isEmpty());
        EXPECT_EQ(downloadBloc->state().phase(), DownloadPhase::idle);
    }
    // One request for each of the two passes.
    EXPECT_EQ(backend.rest().requestsTo(QStringLiteral("/api/v1/customer/ownedAliases")).size(), 2);
}

TEST_F(UpdateOrchestrationBlocTest, APlanIsDownloadedInstalledSummarisedAndFinished)
{
    struct Row {
        bool universeLoaded;
        std::optional<QString> preset;
        QString resumeCall;
    };
    // The first row has no universe loaded and no preset, so the download is required and the run
    // ends with a plain resume. The second has both, so the download is optional and the preset
    // code travels from the start event to resumeAndSelect.
    for (const Row& row : { Row { false, std::nullopt, QStringLiteral("resume") },
             Row { true, QStringLiteral("P-7"), QStringLiteral("resumeAndSelect:P-7") } }) {
        SCOPED_TRACE(row.universeLoaded);
        if (row.universeLoaded) {
            waitForTask(universeProvider->create(QStringLiteral("u-sea"),
                Universe({ .id = UuidValue(QStringLiteral("u-sea")),
                    .tagsAsStrings = QStringList { QStringLiteral("universe=Sea") },
                    .defaultDisplayName = QStringLiteral("Sea") })));
            // Saving the universe only writes it to the database; the repository has to load it
            // before the run can see it.
            waitForTask(universeRepository->loadAll());
        }
        phases.clear();
        suspend.calls.clear();
        installs.added.clear();
        installs.startFlags.clear();
        // Keeps the packages of the passes apart, as the catalogue and the content host carry
        // over: the first pass uses 11 and 12, the second 21 and 22.
        const qint64 base = row.universeLoaded ? 20 : 10;
        const DownloadCandidates plan = candidates({ { base + 1, QStringLiteral("LOC_%1").arg(base + 1) },
            { base + 2, QStringLiteral("LOC_%1").arg(base + 2) } });
        bloc->add(StartUpdateOrchestrationEvent(planOf(plan), false, row.preset));
        ASSERT_TRUE(reach(Phase::download));
        EXPECT_EQ(downloadBloc->state().phase(), DownloadPhase::confirmation);
        // A download is required as long as no universe is loaded.
        EXPECT_EQ(downloadBloc->state().isRequired(), !row.universeLoaded);
        EXPECT_TRUE(suspend.calls.isEmpty());

        // The user confirms on the download page.
        downloadBloc->add(StartDownloadsEvent(plan, 4));
        ASSERT_TRUE(reach(Phase::summary));
        EXPECT_EQ(phaseNames(), (QStringList { "checkingPlan", "download", "install", "summary" }));
        EXPECT_EQ(suspend.calls, QStringList { "suspend" });
        // True marks an install that starts at once. The background path below gets false and
        // stops at the install confirmation.
        EXPECT_EQ(installs.startFlags, QList<bool> { true });
        ASSERT_EQ(installs.added.size(), 1);
        ASSERT_EQ(installs.added.at(0).size(), 2);
        for (const auto& candidate : installs.added.at(0)) {
            // The files must still be on disk when the queue has been given them, since the
            // candidates carry just their paths.
            EXPECT_TRUE(QFile::exists(candidate->filePath)) << candidate->filePath.toStdString();
        }

        bloc->add(FinishUpdateOrchestrationEvent());
        ASSERT_TRUE(reach(Phase::completed));
        EXPECT_EQ(phaseNames(),
            (QStringList { "checkingPlan", "download", "install", "summary", "loading", "completed" }));
        // The suspend made for the install is paired with one resume, which waits until the
        // summary is finished.
        EXPECT_EQ(suspend.calls, (QStringList { "suspend", row.resumeCall }));
        // Finishing hands both holders back to idle; the second pass depends on this to load its
        // own plan.
        EXPECT_EQ(downloadBloc->state().phase(), DownloadPhase::idle);
        EXPECT_EQ(installs.state().phase(), InstallPhase::idle);
        EXPECT_EQ(bloc->presetProductionCode(), row.preset);
    }
}

TEST_F(UpdateOrchestrationBlocTest, ACancelAtTheConfirmationDownloadsNothing)
{
    LogCapture log;
    log.init();
    // The observer is shared by all blocs of the process, so it is taken off again before the test
    // ends.
    BlocBase::setObserver(std::make_shared<SonorellBlocObserver>());
    const DownloadCandidates plan = candidates({ { 31, QStringLiteral("LOC_31") } });
    bloc->add(StartUpdateOrchestrationEvent(planOf(plan)));
    ASSERT_TRUE(reach(Phase::download));
    downloadBloc->add(CancelDownloadsEvent());
    ASSERT_TRUE(reach(Phase::completed));
    EXPECT_EQ(phaseNames(), (QStringList { "checkingPlan", "download", "loading", "completed" }));
    // The content host is first asked for a package after the user confirms, so a cancel here
    // leaves no request.
    EXPECT_TRUE(host.requestsTo(QStringLiteral("/p31")).isEmpty());
    EXPECT_EQ(suspend.calls, QStringList { "resume" });
    EXPECT_TRUE(installs.added.isEmpty());
    EXPECT_EQ(downloadBloc->state().phase(), DownloadPhase::idle);
    // Every download state raised a flow evaluation; none of them is logged.
    BlocBase::setObserver(nullptr);
    // Proves that the observer does log events, which gives the empty result for EvaluateFlowEvent
    // its meaning.
    EXPECT_FALSE(log.messagesContaining(QStringLiteral("StartUpdateOrchestrationEvent")).isEmpty());
    EXPECT_TRUE(log.messagesContaining(QStringLiteral("EvaluateFlowEvent")).isEmpty());
    EXPECT_EQ(log.messagesContaining(QStringLiteral("Cancelled download and completed")).size(), 1);
}

TEST_F(UpdateOrchestrationBlocTest, ABackgroundDownloadInstallsWithoutSuspendingAfterConfirmation)
{
    // The last field gates the package: the host sends 100 of its 1541 bytes and then waits, which
    // holds the download in progress while the test moves it about.
    const DownloadCandidates plan
        = candidates({ { 41, QStringLiteral("LOC_41"), "Location", {}, 200, true } });
    bloc->add(StartUpdateOrchestrationEvent(planOf(plan)));
    ASSERT_TRUE(reach(Phase::download));
    downloadBloc->add(StartDownloadsEvent(plan, 4));
    ASSERT_TRUE(runUntil([this] { return downloadBloc->state().phase() == DownloadPhase::progress; }));

    downloadBloc->add(MoveToBackground());
    ASSERT_TRUE(reach(Phase::backgroundDownload));
    // Moving to the background passes through loading, where the resume happens, so the user can
    // go on while the transfer runs.
    EXPECT_EQ(phaseNames(), (QStringList { "checkingPlan", "download", "loading", "backgroundDownload" }));
    EXPECT_EQ(suspend.calls, QStringList { "resume" });

    bloc->add(ResumeBackgroundDownloadEvent());
    ASSERT_TRUE(reach(Phase::download));
    EXPECT_FALSE(downloadBloc->state().background());
    // Bringing the download back to the front neither suspends nor resumes again.
    EXPECT_EQ(suspend.calls, QStringList { "resume" });

    downloadBloc->add(MoveToBackground());
    ASSERT_TRUE(reach(Phase::backgroundDownload));
    // Lets the held transfer finish, which takes the run from the background download to the
    // install.
    gate->open();
    ASSERT_TRUE(reach(Phase::install));
    // Two resumes stand for the two moves to the background. No suspend follows, because the
    // install has not been confirmed.
    EXPECT_EQ(suspend.calls, (QStringList { "resume", "resume" }));
    EXPECT_EQ(installs.startFlags, QList<bool> { false });
    EXPECT_EQ(installs.state().phase(), InstallPhase::confirmation);
}

TEST_F(UpdateOrchestrationBlocTest, AStartIsIgnoredWhileARunGoesOnAndAcceptedAfterItStopped)
{
    const DownloadCandidates plan = candidates({ { 51, QStringLiteral("LOC_51") } });
    // The second start arrives in checkingPlan, the third in download.
    bloc->add(StartUpdateOrchestrationEvent(planOf(plan)));
    bloc->add(StartUpdateOrchestrationEvent(planOf(plan)));
    ASSERT_TRUE(reach(Phase::download));
    bloc->add(StartUpdateOrchestrationEvent(planOf(plan)));
    // Gives the third start time to be handled; without it the checks below would pass before the
    // event was looked at.
    settle();
    EXPECT_EQ(bloc->phase(), Phase::download);
    // The integrity check runs once per accepted start, so its count tells how many starts got
    // through.
    EXPECT_EQ(integrity->runs, 1);

    bloc->add(ResetOrchestrationPhaseEvent());
    ASSERT_TRUE(reach(Phase::completed));
    // The reset ends the orchestration's run; this event separately makes the download holder let
    // go of the plan it was showing.
    downloadBloc->add(ReleasePlanEvent());

    // A failure ends the run in an error state, reported; the next start runs.
    ReportedErrors reported;
    integrity->failNext = true;
    bloc->add(StartUpdateOrchestrationEvent());
    // The phase is completed both before and after this run, so the wait looks at the type of the
    // state instead.
    ASSERT_TRUE(
        runUntil([this] { return dynamic_cast<const UpdateOrchestrationErrorState*>(bloc->state().get()); }));
    EXPECT_EQ(bloc->phase(), Phase::completed);
    EXPECT_EQ(reported.texts(), QStringList { "integrity broke" });

    // A result that carries a failure state and no plan. The disk figures must reach the error
    // state unchanged.
    auto tooBig = std::make_shared<AssetSyncPlanResult>();
    tooBig->state = AssetSyncResultState::failedInsufficientSpace;
    tooBig->diskSpaceInfo = DiskSpaceInfo { 900, 300 };
    bloc->add(StartUpdateOrchestrationEvent(tooBig));
    ASSERT_TRUE(runUntil([this] {
        return dynamic_cast<const UpdateOrchestrationInsufficientSpaceState*>(bloc->state().get());
    }));
    EXPECT_EQ(dynamic_cast<const UpdateOrchestrationInsufficientSpaceState&>(*bloc->state()).diskSpaceInfo(),
        (DiskSpaceInfo { 900, 300 }));
    // The first start, the failing one and the one without space. The last still went through the
    // integrity check before its result was turned into an error state.
    EXPECT_EQ(integrity->runs, 3);

    bloc->add(StartUpdateOrchestrationEvent(nullptr, true));
    ASSERT_TRUE(reach(Phase::summary));
    EXPECT_EQ(integrity->runs, 4);
    // Covers the whole test: neither the reset, the two error ends nor the waiting summary touched
    // the suspend service.
    EXPECT_TRUE(suspend.calls.isEmpty());
}

TEST_F(UpdateOrchestrationBlocTest, APrecomputedPlanStillRunsHealthMapsDeletionsAndMusic)
{
    // Puts MUS_63 in the catalogue but not in the plan, so it can enter the download only through
    // the music step.
    const DownloadCandidates musicOnly = candidates({ { 63, QStringLiteral("MUS_63"), "Music" } });
    const DownloadCandidates plan = candidates({ map(61), { 62, QStringLiteral("LOC_62") } });
    // The map's install rebuilds the table: it now gives LOC_62 its music.
    installs.onInstall = [this](const DownloadedInstallCandidate& candidate) -> QCoro::Task<void> {
        if (candidate.aliasModel->aliasProductionCode() == QLatin1String("MAP_61")) {
            std::vector<LocSitMusicMap> rows;
            rows.emplace_back(
                QStringLiteral("LOC_62"), QStringLiteral("Calm"), QStringLiteral("MUS_63"), 1.0);
            auto written = mapRows->bulkCreate(std::move(rows));
            // Awaited so that the rows are written before the map counts as installed; the music
            // step reads them afterwards.
            co_await std::move(written);
        }
    };
    // Stands for a health check that deleted LOC_62, which turns that candidate's reason from
    // install to repair.
    integrity->deleted = { QStringLiteral("LOC_62") };
    const Alias gone = installedLocation(QStringLiteral("GONE"));

    bloc->add(StartUpdateOrchestrationEvent(planOf(plan, { gone })));
    ASSERT_TRUE(reach(Phase::download));
    EXPECT_EQ(integrity->runs, 1);
    // A plan given with the start replaces the request for the owned aliases; the other steps are
    // still carried out.
    EXPECT_TRUE(backend.rest().requestsTo(QStringLiteral("/api/v1/customer/ownedAliases")).isEmpty());
    // The map went first, alone, and both holders were handed back before the plan loaded.
    EXPECT_EQ(host.requestsTo(QStringLiteral("/p61")).size(), 1);
    ASSERT_EQ(installs.added.size(), 1);
    EXPECT_EQ(codesOf(installs.added.at(0)), QStringList { "MAP_61" });
    EXPECT_EQ(installs.startFlags, QList<bool> { true });
    EXPECT_EQ(installs.finishes, 1);
    EXPECT_TRUE(info->text().contains(QStringLiteral("   - Installed  : 1")));
    // MAP_61 has left the plan, and MUS_63 has joined it through the row that ties it to LOC_62.
    EXPECT_EQ(taskCodes(), (QStringList { "LOC_62", "MUS_63" }));
    EXPECT_EQ(downloadBloc->state().phase(), DownloadPhase::confirmation);
    // The plan shares its candidates with this list, so the changed reason can be read here.
    EXPECT_EQ(plan.at(1)->reason(), DownloadReason::repair);
    EXPECT_EQ(plan.at(0)->reason(), DownloadReason::install);
    // Deletions: suspended, deleted with the variant's record and folder, recorded, universes
    // rebuilt from what remains.
    EXPECT_FALSE(waitForTask(aliases->getAlias(QStringLiteral("GONE"))).has_value());
    EXPECT_FALSE(aliasParts.db->find<LocalAssetSchema>(gone.assetVariant()->id()->uuid()).has_value());
    EXPECT_FALSE(aliasParts.exists(folderOf(gone)));
    ASSERT_EQ(deletedCache->aliases.size(), 1);
    EXPECT_EQ(deletedCache->aliases.at(0).aliasModel().aliasProductionCode(), QStringLiteral("GONE"));
    // One call with an empty list: GONE was the sole installed alias, so nothing remains to build
    // from.
    EXPECT_EQ(universeService->calls, QList<QStringList> { QStringList {} });
    EXPECT_EQ(suspend.calls, QStringList { "suspend" });
    (void)musicOnly;

    // A run that deletes nothing leaves the list of the last deleting run.
    downloadBloc->add(CancelDownloadsEvent());
    ASSERT_TRUE(reach(Phase::completed));
    const Alias kept = installedLocation(QStringLiteral("KEPT"));
    bloc->add(StartUpdateOrchestrationEvent(planOf({})));
    // The phase is already completed from the first run, so the trail is counted as well: four
    // phases for the cancelled run and three for this one make 7.
    ASSERT_TRUE(runUntil([this] { return phases.size() == 7 && bloc->phase() == Phase::completed; }));
    ASSERT_EQ(deletedCache->aliases.size(), 1);
    EXPECT_TRUE(isInstalled(kept));
}

TEST_F(UpdateOrchestrationBlocTest, TheMapStepInstallsTheMapsAndCountsThem)
{
    int downloadStates = 0;
    int installStates = 0;
    const auto d = downloadBloc->listen([&downloadStates](const DownloadState&) { ++downloadStates; });
    const auto i = installs.listen([&installStates](const InstallState&) { ++installStates; });
    LogCapture log;
    log.init();

    // Without maps neither holder is touched and the plan comes back as it was.
    const auto plan = std::const_pointer_cast<AssetSyncPlan>(
        planOf(candidates({ { 91, QStringLiteral("LOC_91") } }))->plan);
    // Compares pointers: the very same plan object has to come back.
    EXPECT_EQ(waitForTask(mapUpdate->process(*downloadBloc, installs, plan)), plan);
    // Lets pending states be delivered, so that a count of zero means none was sent.
    settle();
    EXPECT_EQ(downloadStates, 0);
    EXPECT_EQ(installStates, 0);
    EXPECT_TRUE(info->text().contains(QStringLiteral("Download and install SRMaps ...")));
    EXPECT_TRUE(info->text().contains(QStringLiteral("   - Installed  : 0")));

    const auto withMaps = std::const_pointer_cast<AssetSyncPlan>(
        planOf(candidates({ map(92), { 93, QStringLiteral("LOC_93") }, map(94) }))->plan);
    const std::shared_ptr<AssetSyncPlan> rest
        = waitForTask(mapUpdate->process(*downloadBloc, installs, withMaps));
    // Maps on either side of a location go to the queue as one batch, in plan order. value(0)
    // gives an empty batch if nothing was added, so the check fails without reading out of range.
    EXPECT_EQ(codesOf(installs.added.value(0)), (QStringList { "MAP_92", "MAP_94" }));
    ASSERT_EQ(rest->downloadCandidates.size(), 1);
    EXPECT_EQ(rest->downloadCandidates.at(0)->alias().aliasProductionCode(), "LOC_93");
    EXPECT_TRUE(info->text().contains(QStringLiteral("   - Installed  : 2")));
    // Once for each of the two calls to process(), with maps or without.
    EXPECT_EQ(log.messagesContaining(QStringLiteral("SRMapUpdateService: execute SRMap download")).size(), 2);
}

TEST_F(UpdateOrchestrationBlocTest, MapsThatFailToDownloadOrInstallAreReportedAndLeftOut)
{
    ReportedErrors reported;
    installs.failing = { QStringLiteral("MAP_72") };
    // Three outcomes in one plan: 71 cannot be fetched, 72 is fetched but fails to install, and 73
    // is no map and goes on to the normal download.
    const DownloadCandidates plan = candidates({ map(71, 404), map(72), { 73, QStringLiteral("LOC_73") } });
    bloc->add(StartUpdateOrchestrationEvent(planOf(plan)));
    ASSERT_TRUE(reach(Phase::download));
    // Only a map that was downloaded is given to the install queue.
    ASSERT_EQ(installs.added.size(), 1);
    EXPECT_EQ(codesOf(installs.added.at(0)), QStringList { "MAP_72" });
    EXPECT_EQ(installs.finishes, 1);
    EXPECT_EQ(taskCodes(), QStringList { "LOC_73" });
    // The order follows the steps: downloads are finished before the installs begin.
    EXPECT_EQ(reported.texts(),
        (QStringList { "SRMap: download failed for: Alias 71", "SRMap: install failed for: Alias 72" }));
}

TEST_F(UpdateOrchestrationBlocTest, SkippingEveryFailedDownloadEndsTheRun)
{
    const DownloadCandidates plan = candidates({ { 81, QStringLiteral("LOC_81"), "Location", {}, 404 } });
    bloc->add(StartUpdateOrchestrationEvent(planOf(plan)));
    ASSERT_TRUE(reach(Phase::download));
    downloadBloc->add(StartDownloadsEvent(plan, 4));
    ASSERT_TRUE(runUntil([this] { return downloadBloc->state().phase() == DownloadPhase::failed; }));
    // A failed download does not end the run by itself; the phase stays until the user decides.
    EXPECT_EQ(bloc->phase(), Phase::download);
    // The one package of the plan is the failed one, so skipping leaves nothing to install and the
    // run goes straight to loading.
    downloadBloc->add(SkipDownloadsEvent());
    ASSERT_TRUE(reach(Phase::completed));
    EXPECT_EQ(phaseNames(), (QStringList { "checkingPlan", "download", "loading", "completed" }));
    EXPECT_TRUE(installs.added.isEmpty());
    EXPECT_EQ(suspend.calls, QStringList { "resume" });
}

TEST_F(RealIntegrityOrchestrationTest, APrecomputedPlanDownloadsWhatTheHealthCheckDeletedForRepair)
{
    const DownloadCandidates plan
        = candidates({ map(61), { 62, QStringLiteral("LOC_62") }, { 64, QStringLiteral("LOC_64") } });
    // Saved before the start event, because the health check at the beginning of the run has to
    // find both records.
    saveUnlinked(QStringLiteral("LOC_62"));
    saveUnlinked(QStringLiteral("LOC_64"));
    ReportedErrors reported;

    bloc->add(StartUpdateOrchestrationEvent(planOf(plan)));
    ASSERT_TRUE(reach(Phase::download));
    // Checks 3 and 5 both found them; the cures deleted them and the run passed.
    EXPECT_TRUE(info->text().contains(QStringLiteral("Health check stats: passed")));
    EXPECT_TRUE(info->text().contains(QStringLiteral("  F:2, PwW:0, ExOk:0, ExF:0")));
    // The two aliases were reported in two checks, yet F counts 2, since the same codes turn up in
    // both.
    EXPECT_EQ(reported.texts(), QStringList(2, QStringLiteral("Health check failed. Result: failed")));
    EXPECT_FALSE(waitForTask(aliases->getAlias(QStringLiteral("LOC_62"))).has_value());
    EXPECT_FALSE(waitForTask(aliases->getAlias(QStringLiteral("LOC_64"))).has_value());
    // No record was saved for MAP_61, so the health check had nothing to delete and its reason
    // stays.
    EXPECT_EQ(plan.at(0)->reason(), DownloadReason::install);
    EXPECT_EQ(plan.at(1)->reason(), DownloadReason::repair);
    EXPECT_EQ(plan.at(2)->reason(), DownloadReason::repair);
    EXPECT_EQ(taskCodes(), (QStringList { "LOC_62", "LOC_64" }));
}
