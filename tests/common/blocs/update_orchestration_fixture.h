/*
 * Sets up an update orchestration over a loopback back end, a test database and temporary folders,
 * with recording doubles at the points the tests watch. The constructor serves an empty catalogue,
 * then builds the services from the bottom up and the bloc last. Tests add packages with
 * candidates(), wrap them with planOf() and turn the event loop with reach(), runUntil() or
 * settle(). The subscription notes the phase of each state in a list, from which the tests read
 * the path of a run. The destructor ends the run and its requests before the services they use go
 * away.
 */
#pragma once

#include "common/services/asset_metadata/catalogue_fixture.h"

#include "common/blocs/update_orchestration/update_orchestration_bloc.h"
#include "common/blocs/selection_manager/suspend_service.h"
#include "common/data_providers/alias/db_alias_data_provider.h"
#include "common/data_providers/file_manager/file_managers.h"
#include "common/data_providers/locsit_music_map/db_locsit_music_data_provider.h"
#include "common/data_providers/preset_data/db_preset_data_dataprovider.h"
#include "common/data_providers/universe/db_universe_data_provider.h"
#include "common/models/local_asset/local_asset.h"
#include "common/models/local_asset/local_asset_schema.h"
#include "common/repositories/alias/alias_repository.h"
#include "common/repositories/locsit_music/locsit_music_repository.h"
#include "common/repositories/universe/universe_repository.h"
#include "common/services/asset_integrity/sri_asset_integrity_service.h"
#include "common/services/download/automated_music_download_service.h"
#include "common/services/download/deleted_assets_cache.h"
#include "common/services/download/dev_content_update_info.h"
#include "common/services/download/download_manager.h"
#include "common/services/download/download_service.h"
#include "common/services/srmap/sr_map_update_service.h"
#include "common/services/universe/universe_service.h"
#include "common/utils/private_assets.h"
#include "support/alias_service_parts.h"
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

namespace sonorell::tests {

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
        // Without a preset the entry is the bare "resumeAndSelect:"; with P-7 it is
        // "resumeAndSelect:P-7".
        calls << QStringLiteral("resumeAndSelect:") + presetProductionCode.value_or(QString());
        co_return true;
    }
    QStringList calls;
};

// The real alias service whose bulk deletion can be made to fail.
class RecordingAliasService final : public AliasService {
public:
    using AliasService::AliasService;

    QCoro::Task<void> bulkDeleteAliases(QList<QString> aliasProductionCodes) override
    {
        // As this is a coroutine, the exception reaches the caller when the task is awaited. The
        // refused codes are not recorded.
        if (failDeletes) {
            throw SRException(QStringLiteral("alias folder is locked"));
        }
        // Has to come before the call below, which moves the list away. It also means that a call
        // is noted even if the real deletion then throws.
        deleted << QStringList(aliasProductionCodes);
        co_await AliasService::bulkDeleteAliases(std::move(aliasProductionCodes));
    }

    QList<QStringList> deleted;
    bool failDeletes = false;
};

class RecordingUniverseService final : public UniverseService {
public:
    using UniverseService::UniverseService;
    QCoro::Task<void> createAllUniverses(QStringList aliasProductionCodes) override
    {
        // Appends one entry per call, so a call with no codes still shows up as an empty list.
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
        // The result follows from the list: no deleted alias means passed, one or more means
        // failed.
        return m_deleted.isEmpty() ? SRIHealthCheckResultState::passed : SRIHealthCheckResultState::failed;
    }
    QStringList getDeletedAliases() const override { return m_deleted; }
    QString getShortString() const override
    {
        // With two deleted codes the text is "F:2, PwW:0, ExOk:0, ExF:0".
        return QStringLiteral("F:%1, PwW:0, ExOk:0, ExF:0").arg(m_deleted.size());
    }

private:
    QStringList m_deleted;
};

// Answers with the given deleted codes, or fails when told to.
class GivenIntegrity final : public SRIAssetIntegrityService {
public:
    QCoro::Task<std::shared_ptr<SRIAssetIntegrityServiceResult>> performHealthCheck(
        std::shared_ptr<const AssetVariant>, QList<SRIHealthCheckType> checkTypes, InstallData) override
    {
        // One entry per call, holding the check types of that call. The answer is a passed result
        // whatever the variant.
        checked << checkTypes;
        co_return std::make_shared<GivenHealth>(QStringList());
    }
    QCoro::Task<std::shared_ptr<SRIAssetIntegrityServiceResult>> runDbIntegrityCheck() override
    {
        // Counted before the failure below, so a run that throws is included.
        ++runs;
        if (failNext) {
            // Cleared before throwing, so one setting fails exactly one run.
            failNext = false;
            throw SRException(QStringLiteral("integrity broke"));
        }
        // The result takes a copy of the codes; changing the list later affects the next run, not
        // this result.
        co_return std::make_shared<GivenHealth>(deleted);
    }
    QStringList deleted;
    bool failNext = false;
    int runs = 0;
    QList<QList<SRIHealthCheckType>> checked;
};

inline QString sha256(const QByteArray& bytes)
{
    // Gives 64 lower-case hex digits.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// One package of the plan: its alias in the catalogue, its bytes on the content host.
struct Package {
    // Tests fill this struct by position, as in { 41, code, "Location", {}, 200, true }, so the
    // order of the fields must stay and new ones belong at the end with a default.
    qint64 id;
    QString code;
    const char* kind = "Location";
    // Further tags, put after the production code tag.
    QStringList more = {};
    // A status other than 200 makes the host answer with the body "missing" in place of the bytes.
    int status = 200;
    // A gated response stops after its first 100 bytes until the fixture's gate is opened.
    bool gated = false;
    // What the content host serves; made-up bytes when absent.
    std::optional<QByteArray> bytes = std::nullopt;
};

inline QStringList codesOf(const DownloadedInstallCandidates& candidates)
{
    QStringList codes;
    for (const auto& c : candidates) {
        codes << c->aliasModel->aliasProductionCode();
    }
    return codes;
}

inline Package map(qint64 id, int status = 200)
{
    // map(71, 404) gives MAP_71 of kind SRMap, which the host refuses to serve.
    return { id, QStringLiteral("MAP_%1").arg(id), "SRMap", { QStringLiteral("srmapPriority=1") }, status };
}

// The update orchestration over the real download side: the catalogue and the content host on the
// loopback back end, the real download service, manager and holder, and the scripted install queue.
class UpdateOrchestrationFixture : public CatalogueTest {
public:
    UpdateOrchestrationFixture()
        : UpdateOrchestrationFixture(true)
    {
    }
    // Without the integrity double a test sets `integrityInUse` itself and builds the holder
    // again (useInstallQueue) before its first event.
    explicit UpdateOrchestrationFixture(bool givenIntegrity)
    {
        EXPECT_TRUE(host.start());
        // The map update service writes its lines to the log of the locator.
        ServiceLocator::instance().registerSingleton<SRIContentUpdateInfo>(info);
        // The developer's summary rows read the deleted aliases from the locator, as in the program.
        ServiceLocator::instance().registerSingleton<DeletedAssetsCache>(deletedCache);
        // Otherwise the pointer stays null, and so does the one in the bloc built at the end of
        // this constructor.
        if (givenIntegrity) {
            integrityInUse = integrity;
        }
        // Both routes answer with empty lists, so a run that works out its own plan finds nothing
        // to do unless a test changes them.
        backend.setRouteJson(
            QStringLiteral("/api/v1/customer/ownedAliases"), body(Json { { "aliases", Json::array() } }));
        backend.setRouteJson(QStringLiteral("/api/v1/avdl"), body(Json::array()));
        serve(catalogue);
        waitForTask(metadata->updateData());

        const std::shared_ptr<Db> db = ServiceLocator::instance().get<Db>();
        mapRows = std::make_shared<DbLocSitMusicDataProvider>(db);
        musicMaps = std::make_shared<LocSitMusicRepository>(mapRows);
        universeRepository = std::make_shared<UniverseRepository>(universeProvider);
        // The lambda answers 1e6 whatever string it is given, so the outcome does not depend on
        // the machine.
        downloadService = std::make_shared<DownloadService>(api, metadata, aliases,
            std::make_shared<DownloadFileManager>(downloads.path()), platformClient, musicMaps, info,
            [](const QString&) { return std::optional<double>(1e6); });
        manager = std::make_shared<DownloadManager>(downloadService);
        downloadBloc = std::make_unique<DownloadBloc>(manager, info);
        // Shares the repository with the fixture, so universes that a test loads there are seen by
        // the service too.
        universeService = std::make_shared<RecordingUniverseService>(
            std::make_shared<DbPresetDataDataprovider>(), universeProvider, universeRepository);
        music = std::make_shared<AutomatedMusicDownloadService>(metadata, aliases, musicMaps, info);
        mapUpdate = std::make_shared<SRMapUpdateService>(downloadService);
        // Comes last, because the bloc takes every service made above.
        useInstallQueue(installs);
    }
    // Drives the orchestration with another install queue (before the first event).
    void useInstallQueue(InstallQueue& queue)
    {
        // The assignment below destroys the previous bloc, so its subscription is ended first.
        subscription.cancel();
        // The queue comes in by reference and must outlive the bloc. The integrity service is read
        // from integrityInUse at this moment; setting the member later has no effect on this bloc.
        bloc = std::make_unique<UpdateOrchestrationBloc>(suspend, *downloadBloc, queue, downloadService,
            aliasService, universeService, music, mapUpdate, integrityInUse, deletedCache, info);
        // Adds an entry per state, so two states in the same phase would give two entries. Tests
        // with several runs clear the list or count on from it.
        subscription
            = bloc->listen([this](const UpdateOrchestrationStatePtr& state) { phases << state->phase(); });
    }
    ~UpdateOrchestrationFixture() override
    {
        // Cancelled first, so that closing the bloc adds nothing more to the trail.
        subscription.cancel();
        // A run the test left going takes no further step; the requests it has out end while
        // the services they answer to are still here.
        if (bloc) {
            bloc->close();
        }
        endRequests();
        // Destroyed before the download holder, which it was given by reference.
        bloc.reset();
        downloadBloc.reset();
        // The holder's runs end on the event loop once its transfers have ended.
        settle();
    }

    // Candidates of these packages, in order, served from the content host.
    DownloadCandidates candidates(const QList<Package>& packages)
    {
        // Holds the aliases with their bytes until the whole catalogue has been served; the
        // candidates are built in a second loop because they query the refreshed metadata.
        QList<std::pair<CatalogueAlias, QByteArray>> made;
        for (const Package& package : packages) {
            // Length and letter both depend on the id, so packages with different ids get
            // different hashes: package 41 is 1541 bytes of 'b', since 41 % 20 is 1.
            const QByteArray bytes = package.bytes.value_or(
                QByteArray(1500 + static_cast<int>(package.id), 'a' + static_cast<char>(package.id % 20)));
            CatalogueAlias alias { package.id,
                QStringList { QStringLiteral("aliasProductionCode=") + package.code } + package.more,
                package.kind };
            // Hash and size describe the true bytes even when the host is to answer 404, so the
            // catalogue entry itself is valid.
            alias.hash = sha256(bytes);
            alias.size = bytes.size();
            // The catalogue grows over the calls, so packages of an earlier call stay known. Ids
            // should therefore not be used twice in a test.
            catalogue.add(alias);
            ScriptedResponse response;
            response.status = package.status;
            response.body = package.status == 200 ? bytes : QByteArray("missing");
            if (package.gated) {
                // The gate is shared, so opening it releases all gated packages at once.
                response.gate = gate;
                response.gateAfterBytes = 100;
            }
            host.setResponse("GET", QStringLiteral("/p%1").arg(package.id), response);
            made << std::make_pair(alias, bytes);
        }
        serve(catalogue);
        // Without this update the query used below would not know the new aliases.
        waitForTask(metadata->updateData());
        DownloadCandidates result;
        for (const auto& [alias, bytes] : made) {
            // The model as the back end sends it.
            const AliasModel model = AliasModel::fromJson(alias.json());
            // All candidates begin with the reason install; a run may change that to repair. The
            // link's path /p followed by the id is the one registered on the host above.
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
        // Copies the list but shares the candidates, so what a run changes in them is visible in
        // the test's own list.
        result->plan->downloadCandidates = list;
        for (const auto& c : list) {
            // Summed from the candidates, so the total agrees with the list.
            result->plan->totalBytes += c->size();
        }
        result->plan->aliasesToDelete = std::move(toDelete);
        return result;
    }
    // A private location with its record and a file in its folder.
    Alias installedLocation(const QString& code)
    {
        // The variant gets a new UUID each time, so no two locations share a record or a folder.
        const Alias alias(AliasModel({ .name = code,
                              .tags = { QStringLiteral("aliasProductionCode=") + code },
                              .assetTypeAsString = QStringLiteral("Location") }),
            std::make_shared<const LocalAsset>(
                AssetVariantFields { UuidValue(QUuid::createUuid().toString(QUuid::WithoutBraces)),
                    std::nullopt, QStringLiteral("h-") + code, code, code },
                code, std::nullopt, std::vector<LocalSituation> {}));
        waitForTask(aliases->saveAlias(alias));
        // Together with the record saved above, the file makes the location complete for
        // isInstalled().
        aliasParts.place(folderOf(alias) + QStringLiteral("/") + code + QStringLiteral(".kesamodel"));
        return alias;
    }
    // Needs an alias with a variant, as the folder comes from the variant's id.
    static QString folderOf(const Alias& alias)
    {
        return PrivateAssets::assetDirectory(alias.assetVariant()->id()->uuid(), true);
    }
    bool isInstalled(const Alias& alias)
    {
        const QString id = alias.assetVariant()->id()->uuid();
        // Three places must agree: the alias record, the variant's record and the folder. A
        // deletion that missed one of them gives false here too, so tests of a deletion check the
        // three one by one.
        return waitForTask(aliases->getAlias(alias.aliasModel().aliasProductionCode())).has_value()
            && aliasParts.db->find<LocalAssetSchema>(id).has_value() && aliasParts.exists(folderOf(alias));
    }

    // Gives false after 20 seconds without success, so callers have to check the result. The
    // condition is asked again after the extra rounds: a state that is merely passed through on
    // the way can be missed, and waits should name one the run rests in.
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
        // No condition ends this early. It suits checks that nothing further happens.
        for (int i = 0; i < 50; ++i) {
            QCoreApplication::processEvents();
        }
    }
    bool reach(Phase phase)
    {
        // Looks at the present phase, not at the trail, so it also succeeds when the bloc was in
        // that phase before the event.
        return runUntil([this, phase] { return bloc->phase() == phase; });
    }
    QStringList phaseNames() const
    {
        QStringList names;
        for (const Phase phase : phases) {
            // Turns the value into its enumerator's name, such as "checkingPlan", so a failed
            // comparison is readable.
            names << enumNameTable(phase).valueName(static_cast<int>(phase));
        }
        return names;
    }
    QStringList taskCodes() const
    {
        QStringList codes;
        // Keeps the order of the holder's tasks, which the tests compare as well.
        for (const DownloadTask& task : downloadBloc->state().tasks()) {
            codes << candidateOf(task)->alias().aliasProductionCode();
        }
        return codes;
    }

    LoopbackServer host;
    // Shared with the responses made in candidates(), so a test can open it after the transfer has
    // begun.
    std::shared_ptr<ResponseGate> gate = std::make_shared<ResponseGate>();
    Catalogue catalogue;
    QTemporaryDir downloads;
    std::shared_ptr<DevContentUpdateInfo> info = std::make_shared<DevContentUpdateInfo>();
    std::shared_ptr<DeletedAssetsCache> deletedCache = std::make_shared<DeletedAssetsCache>();
    std::shared_ptr<GivenIntegrity> integrity = std::make_shared<GivenIntegrity>();
    // The integrity service the holder runs: the double, or a test's own.
    std::shared_ptr<SRIAssetIntegrityService> integrityInUse;
    std::shared_ptr<AliasRepository> aliases
        = std::make_shared<AliasRepository>(DbAliasDataProvider::instance());
    std::shared_ptr<DbUniverseDataProvider> universeProvider = std::make_shared<DbUniverseDataProvider>();
    std::shared_ptr<DbLocSitMusicDataProvider> mapRows;
    std::shared_ptr<LocSitMusicRepository> musicMaps;
    std::shared_ptr<UniverseRepository> universeRepository;
    std::shared_ptr<DownloadService> downloadService;
    std::shared_ptr<DownloadManager> manager;
    // Held by pointer, like the bloc below, so the destructor can choose when it ends.
    std::unique_ptr<DownloadBloc> downloadBloc;
    ScriptedInstallQueue installs;
    RecordingSuspend suspend;
    // Takes aliases, so it must stay declared after it; members are initialised in the order of
    // declaration. aliasService below depends on this one in the same way.
    AliasServiceParts aliasParts { aliases };
    std::shared_ptr<AliasService> aliasService = aliasParts.service;
    std::shared_ptr<RecordingUniverseService> universeService;
    std::shared_ptr<AutomatedMusicDownloadService> music;
    std::shared_ptr<SRMapUpdateService> mapUpdate;
    std::unique_ptr<UpdateOrchestrationBloc> bloc;
    BlocBase::Subscription subscription;
    // The trail since the fixture was made or a test last cleared it. A new bloc from
    // useInstallQueue() adds to the same list.
    QList<Phase> phases;
};

} // namespace sonorell::tests
