/*
 * Assembles a complete content-update run in one test object: loopback servers for the back end
 * and the package bytes, the download and orchestration holders above them, and small substitutes
 * for navigation, suspension, aliases and integrity checks. The constructor wires these together,
 * loads an initial catalogue and starts recording the phase of emitted states. A test then calls
 * packages() to publish content, hands the candidates to planOf() for a ready plan or to own() so
 * that the back end reports them, and turns the event loop with reach() or runUntil(). The
 * catalogue, the gate and the phase list carry over between these steps.
 */
#pragma once

#include "common/services/asset_metadata/catalogue_fixture.h"

#include "common/blocs/download/download_bloc.h"
#include "common/blocs/selection_manager/suspend_service.h"
#include "common/blocs/startup/startup_cubit.h"
#include "common/blocs/update_orchestration/update_orchestration_bloc.h"
#include "common/data_providers/alias/db_alias_data_provider.h"
#include "common/data_providers/configuration/db_configuration_data_provider.h"
#include "common/data_providers/file_manager/file_managers.h"
#include "common/data_providers/locsit_music_map/db_locsit_music_data_provider.h"
#include "common/data_providers/preferences/preferences.h"
#include "common/data_providers/preset_data/db_preset_data_dataprovider.h"
#include "common/data_providers/universe/db_universe_data_provider.h"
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
#include "common/services/download/free_disk_space_override.h"
#include "common/services/universe/universe_service.h"
#include "core/navigation/i_navigator.h"
#include "support/loopback_server.h"
#include "support/scripted_install_queue.h"
#include "utils/instance_cache/app_scope.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWidget>

#include <functional>
#include <memory>

namespace sonorell::tests {

using Phase = UpdateOrchestrationPhase;

// Where the page sent the application; leaving for a route does not tear the page down here.
class RecordingNavigator final : public INavigator {
public:
    void go(const QString& route) override { routes << route; }
    // Routes in the order of the calls, repeated ones included.
    QStringList routes;
};

// The soundboard is not running in these tests: suspend and resume only answer.
class AnsweringSuspend final : public ISuspendService {
public:
    QCoro::Task<bool> suspend() override { co_return true; }
    QCoro::Task<bool> resume() override { co_return true; }
    QCoro::Task<bool> resumeAndSelect(std::optional<QString> /*presetProductionCode*/) override
    {
        co_return true;
    }
};

// Answers alias reads and bulk deletes straight from the repository it is given. The fixture
// passes the one that the download service also uses, so both work on the same aliases.
class RepositoryAliasService final : public IAliasService {
public:
    explicit RepositoryAliasService(std::shared_ptr<IAliasRepository> aliases)
        : m_aliases(std::move(aliases))
    {
    }
    QCoro::Task<QList<Alias>> getAllAliases() override
    {
        // The repository yields a vector and the interface wants a QList, so the elements are
        // copied over by iterator range.
        const std::vector<Alias> all = co_await m_aliases->getAllAliases();
        co_return QList<Alias>(all.cbegin(), all.cend());
    }
    // Taking the codes by value keeps them in the coroutine frame, so they stay valid across the
    // co_await.
    QCoro::Task<void> bulkDeleteAliases(QList<QString> aliasProductionCodes) override
    {
        co_await m_aliases->bulkDelete(aliasProductionCodes);
    }
    QCoro::Task<void> deleteAllPrivateAliases() override { co_return; }

private:
    std::shared_ptr<IAliasRepository> m_aliases;
};

// A health check that passes, or breaks once when told to.
class CheckedIntegrity final : public SRIAssetIntegrityService {
    class Passed final : public SRIAssetIntegrityServiceResult {
    public:
        SRIHealthCheckResultState getResult() override { return SRIHealthCheckResultState::passed; }
        QStringList getDeletedAliases() const override { return {}; }
        QString getShortString() const override { return QStringLiteral("F:0, PwW:0, ExOk:0, ExF:0"); }
    };

public:
    QCoro::Task<std::shared_ptr<SRIAssetIntegrityServiceResult>> runDbIntegrityCheck() override
    {
        // The flag is cleared before the throw, so one check fails and the next one passes. The
        // exception leaves through the task and surfaces where that task is awaited, not at the
        // call itself.
        if (failNext) {
            failNext = false;
            throw SRException(QStringLiteral("integrity broke"));
        }
        co_return std::make_shared<Passed>();
    }
    bool failNext = false;
};

// The content update as the update pages find it in their scope: the real orchestration, download
// holder, download service and catalogue against the loopback back end and content host, the
// scripted install queue, a real start-up holder over preferences in a temp folder and a
// recording navigator.
class UpdateRunTest : public CatalogueTest {
public:
    UpdateRunTest()
    {
        // ASSERT_TRUE cannot be used in a constructor, so a host that does not start is reported
        // as a failure and construction goes on.
        EXPECT_TRUE(host.start());
        waitForTask(preferences->load());
        ServiceLocator::instance().registerSingleton<SRIContentUpdateInfo>(info);
        ServiceLocator::instance().registerSingleton<DeletedAssetsCache>(deletedCache);
        // Registered under its base type, while the member keeps the concrete one so that a test
        // can set failNext.
        ServiceLocator::instance().registerSingleton<SRIAssetIntegrityService>(integrity);
        // Starts with a customer who owns nothing and has no download links; own() replaces both
        // replies.
        backend.setRouteJson(
            QStringLiteral("/api/v1/customer/ownedAliases"), body(Json { { "aliases", Json::array() } }));
        backend.setRouteJson(QStringLiteral("/api/v1/avdl"), body(Json::array()));
        serve(catalogue);
        waitForTask(metadata->updateData());

        const std::shared_ptr<Db> db = ServiceLocator::instance().get<Db>();
        auto musicMaps
            = std::make_shared<LocSitMusicRepository>(std::make_shared<DbLocSitMusicDataProvider>(db));
        auto universeRepository = std::make_shared<UniverseRepository>(universeProvider);
        downloadService = std::make_shared<DownloadService>(api, metadata, aliases,
            std::make_shared<DownloadFileManager>(downloads.path()), platformClient, musicMaps);
        downloadBloc = std::make_shared<DownloadBloc>(std::make_shared<DownloadManager>(downloadService));
        bloc = std::make_shared<UpdateOrchestrationBloc>(suspend, *downloadBloc, installs, downloadService,
            std::make_shared<RepositoryAliasService>(aliases),
            std::make_shared<UniverseService>(
                std::make_shared<DbPresetDataDataprovider>(), universeProvider, universeRepository),
            std::make_shared<AutomatedMusicDownloadService>(metadata, aliases, musicMaps),
            std::make_shared<TestSRMapUpdateService>(downloadService));
        subscription
            = bloc->listen([this](const UpdateOrchestrationStatePtr& state) { phases << state->phase(); });
        // A million megabytes, so that the free space of the machine does not decide the result.
        // The value sits outside the fixture and lasts until the destructor resets it.
        freeDiskSpaceOverrideMB() = 1'000'000;

        scope->provide(bloc);
        scope->provide(downloadBloc);
        // The deleter does nothing because installs is a member of the fixture and must not be
        // deleted through the pointer. A copy of this pointer must not be used after the fixture
        // is gone.
        scope->provide(std::shared_ptr<InstallQueue>(&installs, [](InstallQueue*) {}));
        scope->provide(downloadService);
        scope->provide(startup);
        // The cast makes provide() deduce the interface as the type, not the recording class.
        scope->provide(std::static_pointer_cast<INavigator>(navigator));
        window.resize(900, 800);
    }
    ~UpdateRunTest() override
    {
        // The listener appends to phases, which is declared after subscription and therefore
        // destroyed before it. Cancelling first keeps a late state from reaching a list that no
        // longer exists.
        subscription.cancel();
        bloc->close();
        downloadBloc->close();
        startup->close();
        // Without these two resets the disk space value and the preferences instance would carry
        // over into the next test of the same process.
        freeDiskSpaceOverrideMB().reset();
        Preferences::resetInstanceForTesting();
    }

    // The start-up check as the splash page runs it; the database holds no configuration, so a
    // first installation is one that never installed before.
    void checkStartup(bool installedBefore)
    {
        // Waits until the flag is stored, so that the check below starts with the new value in
        // place.
        waitForTask(preferences->setHasInstalledOnce(installedBefore));
        waitForTask(startup->checkDatabaseIsEmpty());
    }

    // Location packages "LOC_<id>" in the catalogue and on the content host; the gated ones hold
    // their download after the first bytes until the gate opens.
    DownloadCandidates packages(const QList<qint64>& ids, const QSet<qint64>& gated = {})
    {
        QList<std::pair<CatalogueAlias, QByteArray>> made;
        for (const qint64 id : ids) {
            // Size and letter follow from the id alone: 7 gives 1507 bytes of 'h', 25 gives 1525
            // bytes of 'f'. Letters repeat every 20 ids, but the lengths still differ, so
            // different ids have different content. Ids should be small and not negative.
            const QByteArray bytes(1500 + static_cast<int>(id), 'a' + static_cast<char>(id % 20));
            CatalogueAlias alias { id, QStringList { QStringLiteral("aliasProductionCode=LOC_%1").arg(id) } };
            // Hash and size come from the very bytes the host will serve, so the catalogue entry
            // and the download agree.
            alias.hash
                = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
            alias.size = bytes.size();
            catalogue.add(alias);
            ScriptedResponse response;
            response.body = bytes;
            // Gated packages share one gate, so opening it releases them together. Bodies have at
            // least 1500 bytes, so something is left to hold back: for id 7, 1407 bytes wait after
            // the first 100.
            if (gated.contains(id)) {
                response.gate = gate;
                response.gateAfterBytes = 100;
            }
            host.setResponse("GET", QStringLiteral("/p%1").arg(id), response);
            made << std::make_pair(alias, bytes);
        }
        // One refresh after the loop covers the whole batch, and it comes before the candidates
        // are built with metadata->query().
        serve(catalogue);
        waitForTask(metadata->updateData());
        DownloadCandidates result;
        for (const auto& [alias, bytes] : made) {
            const AliasModel model({ .orrinAliasId = alias.id,
                .name = alias.aliasName(),
                .tags = alias.tags,
                .orrinAssetVariantId = alias.variant() });
            // The path is keyed by the alias id, matching the response registered above, while the
            // asset code is keyed by the variant.
            result << std::make_shared<DownloadCandidate>(model,
                AssetVariantDownloadLink(alias.variant(), QStringLiteral("AV%1").arg(alias.variant()),
                    host.url(QStringLiteral("/p%1").arg(alias.id)).toString(), alias.variantHash()),
                DownloadReason::install, metadata->query());
        }
        return result;
    }
    // Builds the plan by hand, without asking the back end, for tests that bypass change
    // detection. The byte total is summed from the candidates so that the two stay in step.
    static std::shared_ptr<const AssetSyncPlanResult> planOf(const DownloadCandidates& candidates)
    {
        auto result = std::make_shared<AssetSyncPlanResult>();
        result->plan = std::make_shared<AssetSyncPlan>();
        result->plan->downloadCandidates = candidates;
        for (const auto& candidate : candidates) {
            result->plan->totalBytes += candidate->size();
        }
        return result;
    }
    // The back end owns the packages and links them to the content host, so that the change
    // detection plans them.
    void own(const DownloadCandidates& packages)
    {
        // Both replies are rebuilt from the given list, so a second call replaces the owned set
        // instead of extending it, and an empty list takes everything away again.
        Json owned = Json::array();
        Json links = Json::array();
        for (const auto& candidate : packages) {
            // The alias id is dereferenced here, so it must be set; packages() sets it on each
            // candidate.
            owned.push_back(
                CatalogueAlias { *candidate->alias().orrinAliasId(), candidate->alias().tags() }.json());
            links.push_back(candidate->downloadLink().toJson());
        }
        backend.setRouteJson(
            QStringLiteral("/api/v1/customer/ownedAliases"), body(Json { { "aliases", owned } }));
        backend.setRouteJson(QStringLiteral("/api/v1/avdl"), body(links));
    }

    // Turns the event loop until done() holds or 20 seconds have passed. The condition is tested
    // first, so one that already holds skips the wait, and it is called repeatedly, so it should
    // be cheap and free of side effects.
    bool runUntil(const std::function<bool()>& done)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < 20'000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        // Further passes deliver follow-up events that the awaited change has queued. The
        // condition is then evaluated afresh, so one that held just briefly yields false.
        for (int i = 0; i < 20; ++i) {
            QCoreApplication::processEvents();
        }
        return done();
    }
    // Succeeds if the phase is still current after the extra passes of runUntil(). For a phase
    // that is quickly left again, look in phases instead.
    bool reach(Phase phase)
    {
        return runUntil([this, phase] { return bloc->phase() == phase; });
    }
    // Counts recorded states, so it equals the number of runs as long as a run emits this phase
    // once.
    int runsStarted() const { return static_cast<int>(phases.count(Phase::checkingPlan)); }
    // Production codes, such as LOC_7, in the order in which the download holder's current state
    // lists its tasks.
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
    QTemporaryDir preferencesFolder;
    // Its initialiser uses preferencesFolder, which must stay declared above it because members
    // are built in declaration order.
    std::unique_ptr<Preferences> preferences
        = std::make_unique<Preferences>(preferencesFolder.filePath(QStringLiteral("prefs.json")));
    std::shared_ptr<DevContentUpdateInfo> info = std::make_shared<DevContentUpdateInfo>();
    std::shared_ptr<DeletedAssetsCache> deletedCache = std::make_shared<DeletedAssetsCache>();
    std::shared_ptr<CheckedIntegrity> integrity = std::make_shared<CheckedIntegrity>();
    std::shared_ptr<AliasRepository> aliases
        = std::make_shared<AliasRepository>(DbAliasDataProvider::instance());
    std::shared_ptr<DbUniverseDataProvider> universeProvider = std::make_shared<DbUniverseDataProvider>();
    std::shared_ptr<DownloadService> downloadService;
    std::shared_ptr<DownloadBloc> downloadBloc;
    ScriptedInstallQueue installs;
    AnsweringSuspend suspend;
    // Declared after downloadBloc, installs and suspend, from which it is built, so this pointer
    // is released before them.
    std::shared_ptr<UpdateOrchestrationBloc> bloc;
    std::shared_ptr<StartupCubit> startup
        = std::make_shared<StartupCubit>(std::make_shared<DbConfigurationDataProvider>());
    std::shared_ptr<RecordingNavigator> navigator = std::make_shared<RecordingNavigator>();
    std::shared_ptr<AppScope> scope = std::make_shared<AppScope>();
    QWidget window;
    BlocBase::Subscription subscription;
    // Grows from construction on and is not cleared between runs; a phase appears again for each
    // further state that carries it.
    QList<Phase> phases;
};

} // namespace sonorell::tests
