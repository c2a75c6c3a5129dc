#include "../services/asset_metadata/catalogue_fixture.h"

#include "common/blocs/update_orchestration/update_orchestration_bloc.h"
#include "common/blocs/selection_manager/suspend_service.h"
#include "common/data_providers/alias/db_alias_data_provider.h"
#include "common/data_providers/file_manager/file_managers.h"
#include "common/data_providers/locsit_music_map/db_locsit_music_data_provider.h"
#include "common/data_providers/preset_data/db_preset_data_dataprovider.h"
#include "common/data_providers/universe/db_universe_data_provider.h"
#include "common/models/local_asset/local_asset.h"
#include "common/repositories/alias/alias_repository.h"
#include "common/repositories/locsit_music/locsit_music_repository.h"
#include "common/repositories/universe/universe_repository.h"
#include "common/services/alias/i_alias_service.h"
#include "common/services/asset_integrity/sri_asset_integrity_service.h"
#include "common/services/download/automated_music_download_service.h"
#include "common/services/download/deleted_assets_cache.h"
#include "common/services/download/dev_content_update_info.h"
#include "common/services/download/download_manager.h"
#include "common/services/download/download_service.h"
#include "common/services/universe/universe_service.h"
#include "support/log_capture.h"
#include "support/loopback_server.h"
#include "utils/bloc_observer/sonorell_bloc_observer.h"
#include "support/reported_errors.h"
#include "support/scripted_install_queue.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

using Phase = UpdateOrchestrationPhase;

// Counts like the application's suspend service, and records every call.
class RecordingSuspend final : public ISuspendService {
public:
    QCoro::Task<bool> suspend() override
    {
        calls << QStringLiteral("suspend");
        co_return true;
    }
    QCoro::Task<bool> resume() override
    {
        calls << QStringLiteral("resume");
        co_return true;
    }
    QCoro::Task<bool> resumeAndSelect(std::optional<QString> presetProductionCode) override
    {
        calls << QStringLiteral("resumeAndSelect:") + presetProductionCode.value_or(QString());
        co_return true;
    }
    QStringList calls;
};

// The installed aliases of the alias repository; deletions recorded.
class RecordingAliasService final : public IAliasService {
public:
    explicit RecordingAliasService(std::shared_ptr<IAliasRepository> aliases)
        : m_aliases(std::move(aliases))
    {
    }
    QCoro::Task<QList<Alias>> getAllAliases() override
    {
        const std::vector<Alias> all = co_await m_aliases->getAllAliases();
        co_return QList<Alias>(all.cbegin(), all.cend());
    }
    QCoro::Task<void> bulkDeleteAliases(QList<QString> aliasProductionCodes) override
    {
        deleted << QStringList(aliasProductionCodes);
        co_await m_aliases->bulkDelete(aliasProductionCodes);
    }
    QCoro::Task<void> deleteAllPrivateAliases() override { co_return; }

    QList<QStringList> deleted;

private:
    std::shared_ptr<IAliasRepository> m_aliases;
};

class RecordingUniverseService final : public UniverseService {
public:
    using UniverseService::UniverseService;
    QCoro::Task<void> createAllUniverses(QStringList aliasProductionCodes) override
    {
        calls << aliasProductionCodes;
        co_await UniverseService::createAllUniverses(aliasProductionCodes);
    }
    QList<QStringList> calls;
};

class GivenHealth final : public SRIAssetIntegrityServiceResult {
public:
    explicit GivenHealth(QStringList deleted)
        : m_deleted(std::move(deleted))
    {
    }
    SRIHealthCheckResultState getResult() override
    {
        return m_deleted.isEmpty() ? SRIHealthCheckResultState::passed : SRIHealthCheckResultState::failed;
    }
    QStringList getDeletedAliases() const override { return m_deleted; }
    QString getShortString() const override
    {
        return QStringLiteral("F:%1, PwW:0, ExOk:0, ExF:0").arg(m_deleted.size());
    }

private:
    QStringList m_deleted;
};

// Answers with the given deleted codes, or fails when told to.
class GivenIntegrity final : public SRIAssetIntegrityService {
public:
    QCoro::Task<std::shared_ptr<SRIAssetIntegrityServiceResult>> runDbIntegrityCheck() override
    {
        ++runs;
        if (failNext) {
            failNext = false;
            throw SRException(QStringLiteral("integrity broke"));
        }
        co_return std::make_shared<GivenHealth>(deleted);
    }
    QStringList deleted;
    bool failNext = false;
    int runs = 0;
};

QString sha256(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// One package of the plan: its alias in the catalogue, its bytes on the content host.
struct Package {
    qint64 id;
    QString code;
    const char* kind = "Location";
    QStringList more = {};
    int status = 200;
    bool gated = false;
};

QStringList codesOf(const DownloadedInstallCandidates& candidates)
{
    QStringList codes;
    for (const auto& c : candidates) {
        codes << c->aliasModel->aliasProductionCode();
    }
    return codes;
}

Package map(qint64 id, int status = 200)
{
    return { id, QStringLiteral("MAP_%1").arg(id), "SRMap", { QStringLiteral("srmapPriority=1") }, status };
}

class UpdateOrchestrationBlocTest : public CatalogueTest {
public:
    UpdateOrchestrationBlocTest()
    {
        EXPECT_TRUE(host.start());
        ServiceLocator::instance().registerSingleton<SRIContentUpdateInfo>(info);
        ServiceLocator::instance().registerSingleton<DeletedAssetsCache>(deletedCache);
        ServiceLocator::instance().registerSingleton<SRIAssetIntegrityService>(integrity);
        backend.setRouteJson(
            QStringLiteral("/api/v1/customer/ownedAliases"), body(Json { { "aliases", Json::array() } }));
        backend.setRouteJson(QStringLiteral("/api/v1/avdl"), body(Json::array()));
        serve(catalogue);
        waitForTask(metadata->updateData());

        const std::shared_ptr<Db> db = ServiceLocator::instance().get<Db>();
        mapRows = std::make_shared<DbLocSitMusicDataProvider>(db);
        musicMaps = std::make_shared<LocSitMusicRepository>(mapRows);
        universeRepository = std::make_shared<UniverseRepository>(universeProvider);
        downloadService = std::make_shared<DownloadService>(api, metadata, aliases,
            std::make_shared<DownloadFileManager>(downloads.path()), platformClient, musicMaps,
            [](const QString&) { return std::optional<double>(1e6); });
        manager = std::make_shared<DownloadManager>(downloadService);
        downloadBloc = std::make_unique<DownloadBloc>(manager);
        aliasService = std::make_shared<RecordingAliasService>(aliases);
        universeService = std::make_shared<RecordingUniverseService>(
            std::make_shared<DbPresetDataDataprovider>(), universeProvider, universeRepository);
        music = std::make_shared<AutomatedMusicDownloadService>(metadata, aliases, musicMaps);
        mapUpdate = std::make_shared<TestSRMapUpdateService>(downloadService);
        bloc = std::make_unique<UpdateOrchestrationBloc>(suspend, *downloadBloc, installs, downloadService,
            aliasService, universeService, music, mapUpdate);
        subscription
            = bloc->listen([this](const UpdateOrchestrationStatePtr& state) { phases << state->phase(); });
    }
    ~UpdateOrchestrationBlocTest() override
    {
        subscription.cancel();
        bloc.reset();
        downloadBloc.reset();
    }

    // Candidates of these packages, in order, served from the content host.
    DownloadCandidates candidates(const QList<Package>& packages)
    {
        QList<std::pair<CatalogueAlias, QByteArray>> made;
        for (const Package& package : packages) {
            const QByteArray bytes(
                1500 + static_cast<int>(package.id), 'a' + static_cast<char>(package.id % 20));
            CatalogueAlias alias { package.id,
                QStringList { QStringLiteral("aliasProductionCode=") + package.code } + package.more,
                package.kind };
            alias.hash = sha256(bytes);
            alias.size = bytes.size();
            catalogue.add(alias);
            ScriptedResponse response;
            response.status = package.status;
            response.body = package.status == 200 ? bytes : QByteArray("missing");
            if (package.gated) {
                response.gate = gate;
                response.gateAfterBytes = 100;
            }
            host.setResponse("GET", QStringLiteral("/p%1").arg(package.id), response);
            made << std::make_pair(alias, bytes);
        }
        serve(catalogue);
        waitForTask(metadata->updateData());
        DownloadCandidates result;
        for (const auto& [alias, bytes] : made) {
            const AliasModel model({ .orrinAliasId = alias.id,
                .name = alias.aliasName(),
                .tags = alias.tags,
                .orrinAssetVariantId = alias.variant() });
            result << std::make_shared<DownloadCandidate>(model,
                AssetVariantDownloadLink(alias.variant(), QStringLiteral("AV%1").arg(alias.variant()),
                    host.url(QStringLiteral("/p%1").arg(alias.id)).toString(), alias.variantHash()),
                DownloadReason::install, metadata->query());
        }
        return result;
    }
    std::shared_ptr<const AssetSyncPlanResult> planOf(
        const DownloadCandidates& list, QList<Alias> toDelete = {})
    {
        auto result = std::make_shared<AssetSyncPlanResult>();
        result->plan = std::make_shared<AssetSyncPlan>();
        result->plan->downloadCandidates = list;
        for (const auto& c : list) {
            result->plan->totalBytes += c->size();
        }
        result->plan->aliasesToDelete = std::move(toDelete);
        return result;
    }
    Alias installedLocation(const QString& code)
    {
        const Alias alias(AliasModel({ .name = code,
                              .tags = { QStringLiteral("aliasProductionCode=") + code },
                              .assetTypeAsString = QStringLiteral("Location") }),
            std::make_shared<const LocalAsset>(
                AssetVariantFields { UuidValue(QUuid::createUuid().toString(QUuid::WithoutBraces)),
                    std::nullopt, QStringLiteral("h-") + code, code, code },
                code, std::nullopt, std::vector<LocalSituation> {}));
        waitForTask(aliases->saveAlias(alias));
        return alias;
    }

    bool runUntil(const std::function<bool()>& done)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < 20'000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        // Let the holders settle on what they have reached.
        for (int i = 0; i < 20; ++i) {
            QCoreApplication::processEvents();
        }
        return done();
    }
    void settle()
    {
        for (int i = 0; i < 50; ++i) {
            QCoreApplication::processEvents();
        }
    }
    bool reach(Phase phase)
    {
        return runUntil([this, phase] { return bloc->phase() == phase; });
    }
    QStringList phaseNames() const
    {
        QStringList names;
        for (const Phase phase : phases) {
            names << enumNameTable(phase).valueName(static_cast<int>(phase));
        }
        return names;
    }
    QStringList taskCodes() const
    {
        QStringList codes;
        for (const DownloadTask& task : downloadBloc->state().tasks()) {
            codes << candidateOf(task)->alias().aliasProductionCode();
        }
        return codes;
    }

    LoopbackServer host;
    std::shared_ptr<ResponseGate> gate = std::make_shared<ResponseGate>();
    Catalogue catalogue;
    QTemporaryDir downloads;
    std::shared_ptr<DevContentUpdateInfo> info = std::make_shared<DevContentUpdateInfo>();
    std::shared_ptr<DeletedAssetsCache> deletedCache = std::make_shared<DeletedAssetsCache>();
    std::shared_ptr<GivenIntegrity> integrity = std::make_shared<GivenIntegrity>();
    std::shared_ptr<AliasRepository> aliases
        = std::make_shared<AliasRepository>(DbAliasDataProvider::instance());
    std::shared_ptr<DbUniverseDataProvider> universeProvider = std::make_shared<DbUniverseDataProvider>();
    std::shared_ptr<DbLocSitMusicDataProvider> mapRows;
    std::shared_ptr<LocSitMusicRepository> musicMaps;
    std::shared_ptr<UniverseRepository> universeRepository;
    std::shared_ptr<DownloadService> downloadService;
    std::shared_ptr<DownloadManager> manager;
    std::unique_ptr<DownloadBloc> downloadBloc;
    ScriptedInstallQueue installs;
    RecordingSuspend suspend;
    std::shared_ptr<RecordingAliasService> aliasService;
    std::shared_ptr<RecordingUniverseService> universeService;
    std::shared_ptr<AutomatedMusicDownloadService> music;
    std::shared_ptr<TestSRMapUpdateService> mapUpdate;
    std::unique_ptr<UpdateOrchestrationBloc> bloc;
    BlocBase::Subscription subscription;
    QList<Phase> phases;
};

} // namespace

TEST_F(UpdateOrchestrationBlocTest, NothingToDoCompletesOrWaitsInTheSummary)
{
    for (const bool showSummary : { false, true }) {
        SCOPED_TRACE(showSummary);
        LogCapture log;
        log.init();
        phases.clear();
        suspend.calls.clear();
        bloc->add(StartUpdateOrchestrationEvent(nullptr, showSummary));
        ASSERT_TRUE(reach(showSummary ? Phase::summary : Phase::completed));
        if (showSummary) {
            EXPECT_EQ(phaseNames(), (QStringList { "checkingPlan", "summary" }));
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
        EXPECT_EQ(log.messagesContaining(QStringLiteral("UpdateOrchestrationState. Phase: UpdateOrchestrationPhase.")).size(),
            expected.size());
        EXPECT_EQ(log.messagesContaining(QStringLiteral("Nothing to do.")).size(), 1);
        // The change detection ran; neither holder was touched.
        EXPECT_TRUE(info->text().contains(QStringLiteral("Nothing to download or install.")));
        EXPECT_EQ(mapUpdate->calls, showSummary ? 2 : 1);
        EXPECT_TRUE(installs.added.isEmpty());
        EXPECT_EQ(downloadBloc->state().phase(), DownloadPhase::idle);
    }
    EXPECT_EQ(backend.rest().requestsTo(QStringLiteral("/api/v1/customer/ownedAliases")).size(), 2);
}

TEST_F(UpdateOrchestrationBlocTest, APlanIsDownloadedInstalledSummarisedAndFinished)
{
    struct Row {
        bool universeLoaded;
        std::optional<QString> preset;
        QString resumeCall;
    };
    for (const Row& row : { Row { false, std::nullopt, QStringLiteral("resume") },
             Row { true, QStringLiteral("P-7"), QStringLiteral("resumeAndSelect:P-7") } }) {
        SCOPED_TRACE(row.universeLoaded);
        if (row.universeLoaded) {
            waitForTask(universeProvider->create(QStringLiteral("u-sea"),
                Universe({ .id = UuidValue(QStringLiteral("u-sea")),
                    .tagsAsStrings = QStringList { QStringLiteral("universe=Sea") },
                    .defaultDisplayName = QStringLiteral("Sea") })));
            waitForTask(universeRepository->loadAll());
        }
        phases.clear();
        suspend.calls.clear();
        installs.added.clear();
        installs.startFlags.clear();
        const qint64 base = row.universeLoaded ? 20 : 10;
        const DownloadCandidates plan = candidates({ { base + 1, QStringLiteral("LOC_%1").arg(base + 1) },
            { base + 2, QStringLiteral("LOC_%1").arg(base + 2) } });
        bloc->add(StartUpdateOrchestrationEvent(planOf(plan), false, row.preset));
        ASSERT_TRUE(reach(Phase::download));
        EXPECT_EQ(downloadBloc->state().phase(), DownloadPhase::confirmation);
        EXPECT_EQ(downloadBloc->state().isRequired(), !row.universeLoaded);
        EXPECT_TRUE(suspend.calls.isEmpty());

        // The user confirms on the download page.
        downloadBloc->add(StartDownloadsEvent(plan, 4));
        ASSERT_TRUE(reach(Phase::summary));
        EXPECT_EQ(phaseNames(), (QStringList { "checkingPlan", "download", "install", "summary" }));
        EXPECT_EQ(suspend.calls, QStringList { "suspend" });
        EXPECT_EQ(installs.startFlags, QList<bool> { true });
        ASSERT_EQ(installs.added.size(), 1);
        ASSERT_EQ(installs.added.at(0).size(), 2);
        for (const auto& candidate : installs.added.at(0)) {
            EXPECT_TRUE(QFile::exists(candidate->filePath)) << candidate->filePath.toStdString();
        }

        bloc->add(FinishUpdateOrchestrationEvent());
        ASSERT_TRUE(reach(Phase::completed));
        EXPECT_EQ(phaseNames(),
            (QStringList { "checkingPlan", "download", "install", "summary", "loading", "completed" }));
        EXPECT_EQ(suspend.calls, (QStringList { "suspend", row.resumeCall }));
        EXPECT_EQ(downloadBloc->state().phase(), DownloadPhase::idle);
        EXPECT_EQ(installs.state().phase(), InstallPhase::idle);
        EXPECT_EQ(bloc->presetProductionCode(), row.preset);
    }
}

TEST_F(UpdateOrchestrationBlocTest, ACancelAtTheConfirmationDownloadsNothing)
{
    LogCapture log;
    log.init();
    BlocBase::setObserver(std::make_shared<SonorellBlocObserver>());
    const DownloadCandidates plan = candidates({ { 31, QStringLiteral("LOC_31") } });
    bloc->add(StartUpdateOrchestrationEvent(planOf(plan)));
    ASSERT_TRUE(reach(Phase::download));
    downloadBloc->add(CancelDownloadsEvent());
    ASSERT_TRUE(reach(Phase::completed));
    EXPECT_EQ(phaseNames(), (QStringList { "checkingPlan", "download", "loading", "completed" }));
    EXPECT_TRUE(host.requestsTo(QStringLiteral("/p31")).isEmpty());
    EXPECT_EQ(suspend.calls, QStringList { "resume" });
    EXPECT_TRUE(installs.added.isEmpty());
    EXPECT_EQ(downloadBloc->state().phase(), DownloadPhase::idle);
    // Every download state raised a flow evaluation; none of them is logged.
    BlocBase::setObserver(nullptr);
    EXPECT_FALSE(log.messagesContaining(QStringLiteral("StartUpdateOrchestrationEvent")).isEmpty());
    EXPECT_TRUE(log.messagesContaining(QStringLiteral("EvaluateFlowEvent")).isEmpty());
    EXPECT_EQ(log.messagesContaining(QStringLiteral("Cancelled download and completed")).size(), 1);
}

TEST_F(UpdateOrchestrationBlocTest, ABackgroundDownloadInstallsWithoutSuspendingAfterConfirmation)
{
    const DownloadCandidates plan
        = candidates({ { 41, QStringLiteral("LOC_41"), "Location", {}, 200, true } });
    bloc->add(StartUpdateOrchestrationEvent(planOf(plan)));
    ASSERT_TRUE(reach(Phase::download));
    downloadBloc->add(StartDownloadsEvent(plan, 4));
    ASSERT_TRUE(runUntil([this] { return downloadBloc->state().phase() == DownloadPhase::progress; }));

    downloadBloc->add(MoveToBackground());
    ASSERT_TRUE(reach(Phase::backgroundDownload));
    EXPECT_EQ(phaseNames(), (QStringList { "checkingPlan", "download", "loading", "backgroundDownload" }));
    EXPECT_EQ(suspend.calls, QStringList { "resume" });

    bloc->add(ResumeBackgroundDownloadEvent());
    ASSERT_TRUE(reach(Phase::download));
    EXPECT_FALSE(downloadBloc->state().background());
    EXPECT_EQ(suspend.calls, QStringList { "resume" });

    downloadBloc->add(MoveToBackground());
    ASSERT_TRUE(reach(Phase::backgroundDownload));
    gate->open();
    ASSERT_TRUE(reach(Phase::install));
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
    settle();
    EXPECT_EQ(bloc->phase(), Phase::download);
    EXPECT_EQ(integrity->runs, 1);

    bloc->add(ResetOrchestrationPhaseEvent());
    ASSERT_TRUE(reach(Phase::completed));
    downloadBloc->add(ReleasePlanEvent());

    // A failure ends the run in an error state, reported; the next start runs.
    ReportedErrors reported;
    integrity->failNext = true;
    bloc->add(StartUpdateOrchestrationEvent());
    ASSERT_TRUE(
        runUntil([this] { return dynamic_cast<const UpdateOrchestrationErrorState*>(bloc->state().get()); }));
    EXPECT_EQ(bloc->phase(), Phase::completed);
    EXPECT_EQ(reported.texts(), QStringList { "integrity broke" });

    auto tooBig = std::make_shared<AssetSyncPlanResult>();
    tooBig->state = AssetSyncResultState::failedInsufficientSpace;
    tooBig->diskSpaceInfo = DiskSpaceInfo { 900, 300 };
    bloc->add(StartUpdateOrchestrationEvent(tooBig));
    ASSERT_TRUE(runUntil([this] {
        return dynamic_cast<const UpdateOrchestrationInsufficientSpaceState*>(bloc->state().get());
    }));
    EXPECT_EQ(dynamic_cast<const UpdateOrchestrationInsufficientSpaceState&>(*bloc->state()).diskSpaceInfo(),
        (DiskSpaceInfo { 900, 300 }));
    EXPECT_EQ(integrity->runs, 3);

    bloc->add(StartUpdateOrchestrationEvent(nullptr, true));
    ASSERT_TRUE(reach(Phase::summary));
    EXPECT_EQ(integrity->runs, 4);
    EXPECT_TRUE(suspend.calls.isEmpty());
}

TEST_F(UpdateOrchestrationBlocTest, APrecomputedPlanStillRunsHealthMapsDeletionsAndMusic)
{
    const DownloadCandidates musicOnly = candidates({ { 63, QStringLiteral("MUS_63"), "Music" } });
    const DownloadCandidates plan = candidates({ map(61), { 62, QStringLiteral("LOC_62") } });
    // The map's install rebuilds the table: it now gives LOC_62 its music.
    installs.onInstall = [this](const DownloadedInstallCandidate& candidate) -> QCoro::Task<void> {
        if (candidate.aliasModel->aliasProductionCode() == QLatin1String("MAP_61")) {
            std::vector<LocSitMusicMap> rows;
            rows.emplace_back(
                QStringLiteral("LOC_62"), QStringLiteral("Calm"), QStringLiteral("MUS_63"), 1.0);
            auto written = mapRows->bulkCreate(std::move(rows));
            co_await std::move(written);
        }
    };
    integrity->deleted = { QStringLiteral("LOC_62") };
    const Alias gone = installedLocation(QStringLiteral("GONE"));

    bloc->add(StartUpdateOrchestrationEvent(planOf(plan, { gone })));
    ASSERT_TRUE(reach(Phase::download));
    EXPECT_EQ(integrity->runs, 1);
    EXPECT_TRUE(backend.rest().requestsTo(QStringLiteral("/api/v1/customer/ownedAliases")).isEmpty());
    // The map went first, alone, and both holders were handed back before the plan loaded.
    EXPECT_EQ(host.requestsTo(QStringLiteral("/p61")).size(), 1);
    ASSERT_EQ(installs.added.size(), 1);
    EXPECT_EQ(codesOf(installs.added.at(0)), QStringList { "MAP_61" });
    EXPECT_EQ(installs.startFlags, QList<bool> { true });
    EXPECT_EQ(installs.finishes, 1);
    EXPECT_TRUE(info->text().contains(QStringLiteral("   - Installed  : 1")));
    EXPECT_EQ(taskCodes(), (QStringList { "LOC_62", "MUS_63" }));
    EXPECT_EQ(downloadBloc->state().phase(), DownloadPhase::confirmation);
    EXPECT_EQ(plan.at(1)->reason(), DownloadReason::repair);
    EXPECT_EQ(plan.at(0)->reason(), DownloadReason::install);
    // Deletions: suspended, deleted, recorded, universes rebuilt from what remains.
    EXPECT_EQ(aliasService->deleted, QList<QStringList> { QStringList { "GONE" } });
    ASSERT_EQ(deletedCache->aliases.size(), 1);
    EXPECT_EQ(deletedCache->aliases.at(0).aliasModel().aliasProductionCode(), QStringLiteral("GONE"));
    EXPECT_EQ(universeService->calls, QList<QStringList> { QStringList {} });
    EXPECT_EQ(suspend.calls, QStringList { "suspend" });
    (void)musicOnly;

    // A run that deletes nothing leaves the list of the last deleting run.
    downloadBloc->add(CancelDownloadsEvent());
    ASSERT_TRUE(reach(Phase::completed));
    bloc->add(StartUpdateOrchestrationEvent(planOf({})));
    ASSERT_TRUE(runUntil([this] { return phases.size() == 7 && bloc->phase() == Phase::completed; }));
    ASSERT_EQ(deletedCache->aliases.size(), 1);
    EXPECT_EQ(aliasService->deleted.size(), 1);
}

TEST_F(UpdateOrchestrationBlocTest, APlanWithoutMapsPassesTheMapStepUntouched)
{
    int downloadStates = 0;
    int installStates = 0;
    const auto d = downloadBloc->listen([&downloadStates](const DownloadState&) { ++downloadStates; });
    const auto i = installs.listen([&installStates](const InstallState&) { ++installStates; });
    const auto plan = std::const_pointer_cast<AssetSyncPlan>(
        planOf(candidates({ { 91, QStringLiteral("LOC_91") } }))->plan);
    EXPECT_EQ(waitForTask(downloadService->executeSRMapDownload(*downloadBloc, installs, plan)), plan);
    settle();
    EXPECT_EQ(downloadStates, 0);
    EXPECT_EQ(installStates, 0);
}

TEST_F(UpdateOrchestrationBlocTest, MapsThatFailToDownloadOrInstallAreReportedAndLeftOut)
{
    ReportedErrors reported;
    installs.failing = { QStringLiteral("MAP_72") };
    const DownloadCandidates plan = candidates({ map(71, 404), map(72), { 73, QStringLiteral("LOC_73") } });
    bloc->add(StartUpdateOrchestrationEvent(planOf(plan)));
    ASSERT_TRUE(reach(Phase::download));
    ASSERT_EQ(installs.added.size(), 1);
    EXPECT_EQ(codesOf(installs.added.at(0)), QStringList { "MAP_72" });
    EXPECT_EQ(installs.finishes, 1);
    EXPECT_EQ(taskCodes(), QStringList { "LOC_73" });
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
    EXPECT_EQ(bloc->phase(), Phase::download);
    downloadBloc->add(SkipDownloadsEvent());
    ASSERT_TRUE(reach(Phase::completed));
    EXPECT_EQ(phaseNames(), (QStringList { "checkingPlan", "download", "loading", "completed" }));
    EXPECT_TRUE(installs.added.isEmpty());
    EXPECT_EQ(suspend.calls, QStringList { "resume" });
}
